// Runs a function when the scope ends, on every path out (return or exception):
//   FBusy = true;
//   TScopeGuard done([this] { FBusy = false; });
#pragma once
#include <utility>

template <typename F>
class TScopeGuard {
 public:
  explicit TScopeGuard(F onExit) : FOnExit(std::move(onExit)) {}
  ~TScopeGuard() { FOnExit(); }
  TScopeGuard(const TScopeGuard&) = delete;
  TScopeGuard& operator=(const TScopeGuard&) = delete;

 private:
  F FOnExit;
};
