// Loads a document from an address in the background, the way a browser control does: the
// owner navigates, gets on with its events, and reads the body's text once the document is
// complete. The XueQiu source reaches its service through one of these.
#pragma once
#include <functional>
#include <string>

class IDocumentLoader {
 public:
  // Ready states, as a browser reports them.
  static constexpr int ReadyUninitialized = 0;
  static constexpr int ReadyLoading = 1;
  static constexpr int ReadyComplete = 4;

  virtual ~IDocumentLoader() = default;

  // Starts loading url and returns at once; a load still running is abandoned. Clears the
  // completion mark and sets the ready state to loading.
  virtual void Navigate(const std::string& url) = 0;
  // Abandons the running load; its result is never reported.
  virtual void Stop() = 0;
  // The completion mark: set when the document of the last Navigate has finished loading,
  // whether it arrived or the transfer failed.
  virtual bool Completed() const = 0;
  virtual int ReadyState() const = 0;
  // The text of the completed document. Raises std::runtime_error, with the reason, when there
  // is no document (nothing loaded yet, or the transfer failed).
  virtual std::string BodyText() const = 0;
  // Called on the loader's own thread each time a load completes (the source wakes its event
  // pump with it). Replaces any earlier handler.
  virtual void SetOnComplete(std::function<void()> handler) = 0;
};
