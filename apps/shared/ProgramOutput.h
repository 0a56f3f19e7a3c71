#pragma once

#include <QString>

#include <cstdio>

// The programs' lines on stdout and stderr, in UTF-8 whatever the locale (the messages' language
// follows it, their encoding does not; Qt on Unix spells local text so too), each in one write
// and sent at once, so that a line is never split and stdout and stderr keep their order where
// they meet.
namespace ProgramOutput {

void printLine(FILE *stream, const QString &text);
// A message of the program: "NAME: TEXT", NAME the application's.
void printMessage(FILE *stream, const QString &text);

} // namespace ProgramOutput
