/*
 * Runs work on the UI thread through Qt's queued event loop and turns any exception from such work
 * into the standard error box.
 */
#include "platform/uithread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include "platform/exception.h"
#include "platform/prompts.h"

namespace platform {

void RunOnUiThread(std::function<void()> fn) {
    QCoreApplication* app = QCoreApplication::instance();
    // When there is no application object, fn is dropped without running.
    if (!app) return;
    QMetaObject::invokeMethod(
        app, [f = std::move(fn)]() { Guarded(f); }, Qt::QueuedConnection);
}

bool IsUiThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void ShowCurrentException() {
    try {
        // Rethrowing lets the handlers below test the exception's type. Outside a handler there is
        // nothing to rethrow, and std::terminate ends the program.
        throw;
    } catch (const std::exception& e) {
        Prompts::Instance().ShowError(e.what());
    } catch (...) {
        // An unknown exception is shown as one with an empty message.
        Prompts::Instance().ShowError("");
    }
}

void Guarded(const std::function<void()>& fn) {
    try {
        if (fn) fn();
    } catch (...) {
        ShowCurrentException();
    }
}

}  // namespace platform
