#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <stdexcept>

// The fuzz harnesses: each takes one arbitrary input, runs it through a part of the product and
// checks what that part promises. The same functions serve the libFuzzer targets and the
// ordinary replay test of the saved inputs.
namespace FuzzHarness {

// The INI layer on an arbitrary file: every section's keys and values, read and then written.
void IniFile(QByteArrayView Input);
// A whole import of an arbitrary file into a fresh emulated device, without any dialog.
void Import(QByteArrayView Input);
// Caption escaping, the code page and a caption entry through the INI layer.
void Caption(QByteArrayView Input);
// The integer number edit judging arbitrary text typed, pasted and set by code.
void NumberEdit(QByteArrayView Input);

struct THarness
{
    const char *Name; // also the folder of its corpus and of its regression inputs
    void (*Run)(QByteArrayView Input);
};
const QList<THarness> &Harnesses();

// A broken promise. By default the message goes to stderr and the process aborts, so that the
// fuzzer keeps the input; the replay test throws it instead, as TFailure.
struct TFailure : std::runtime_error
{
    using std::runtime_error::runtime_error;
};
using TFailureHandler = void (*)(const QString &What);
void SetFailureHandler(TFailureHandler Handler);
[[noreturn]] void Fail(const QString &What);

inline void Check(bool Holds, const char *What)
{
    if (!Holds)
        Fail(QString::fromUtf8(What));
}

// A file path of this process for the input bytes, in a memory-backed folder where there is
// one; the same path is rewritten for every input.
QString InputFile(QByteArrayView Input);
// Another path in the same folder; the file is removed first.
QString FreshFile(const char *Name);

// Text as the messages show it: printable ASCII kept, everything else as \xNN.
QString Shown(QByteArrayView Bytes);

} // namespace FuzzHarness
