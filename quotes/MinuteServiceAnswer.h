// The envelope of the minute-line service's JSON answers (the day's minutes, the daily K-line),
// read in one place for both.
#pragma once
#include <string>

#include "rt/JsonUnit.h"

// A member of a JSON object, or nullptr (also when object is no object).
const json_detail::Json* JsonMember(const json_detail::Json& object, const std::string& key);

// Reads text as an answer of the service: refused (nullptr, why set) over MaxMinuteAnswerBytes,
// when it is no JSON ("not a <what> answer: ..."), or when its "code" is not 0. Otherwise answer
// holds the text and the result is its data.<requestCode>, or nullptr (why empty) when it has
// none.
const json_detail::Json* MinuteServiceEntry(const std::string& text, const std::string& requestCode,
                                            const std::string& what, json_detail::Json& answer,
                                            std::string& why);
