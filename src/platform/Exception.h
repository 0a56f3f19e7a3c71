#pragma once

// The error types are part of the library's public interface.
#include <ecrwizard/ecrwizard.h>

#include <exception>

// The message of any error caught as an exception_ptr: the library's own, a standard one's
// what(), or a fixed text for anything else.
QString MessageOf(const std::exception_ptr &Error);
