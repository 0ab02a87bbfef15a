#pragma once
#include <functional>

namespace platform {

// Queue fn to run on the UI thread's event loop. Safe from any thread; the call
// happens later even when made from the UI thread itself.
void RunOnUiThread(std::function<void()> fn);

// True on the thread that owns the application object.
bool IsUiThread();

// Runs fn and turns any exception into the standard error box, so nothing
// unwinds through the event loop. Every slot that can throw goes through it.
void Guarded(const std::function<void()>& fn);

// Shows the text of the exception currently being handled in the error box.
void ShowCurrentException();

}  // namespace platform
