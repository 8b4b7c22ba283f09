// Opens an address in the user's browser.
#pragma once
#include <string>

// True for an absolute http or https address with a host; everything else (files, other
// schemes, relative or malformed text) is refused.
bool IsBrowserUrl(const std::string& url);

// Hands a browser address to the desktop's opener as its single argument, without a shell.
// Returns false, without doing anything, for an address IsBrowserUrl refuses or when the
// opener cannot be started. opener: the program to run (the desktop's default when empty).
bool OpenUrlInBrowser(const std::string& url, const std::string& opener = "");
