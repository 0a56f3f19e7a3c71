#pragma once

#include <exception>
#include <utility>

class QWidget;

// The default display of an error that reached an event handler: a stop-icon box
// titled with the application's title. Nothing propagates past a Qt frame.
void ShowException(const std::exception_ptr &error, QWidget *parent = nullptr);

// Runs an event handler's body and shows whatever it throws.
template <typename Handler>
void HandleExceptions(QWidget *parent, Handler &&handler)
{
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        ShowException(std::current_exception(), parent);
    }
}

// Shows Error in the default exception display once control is back in the event loop.
void ShowExceptionLater(std::exception_ptr Error);

// Runs the body of a handler that a control calls in the middle of its own work: a change
// signal, a grid's key or editor notification. Whatever the body throws is shown, but only
// after the control's signal has returned: the message box's event loop, run inside the
// signal, could close and delete the very control (a grid's in-cell editor) that is still
// emitting it.
template <typename Handler>
void HandleExceptionsLater(Handler &&Body)
{
    try {
        std::forward<Handler>(Body)();
    } catch (...) {
        ShowExceptionLater(std::current_exception());
    }
}
