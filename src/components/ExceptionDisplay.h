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
