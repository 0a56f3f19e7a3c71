#pragma once

#include <QJsonArray>

struct TXchOptions;
class TOutput;
class TExchangeFileContent;

// The FILEs of the command line read, checked and, when there are several, merged.
TExchangeFileContent ReadFiles(const TXchOptions &Options);
// Their names as given, for the JSON document's "files".
QJsonArray FileList(const TXchOptions &Options);

// The commands; each returns the program's exit status, and raises the library's Exception for
// an error that ends it (status 2).
int RunExport(const TXchOptions &Options, TOutput &Out);
int RunImport(const TXchOptions &Options, TOutput &Out);
int RunDiff(const TXchOptions &Options, TOutput &Out);
int RunShow(const TXchOptions &Options, TOutput &Out);

namespace ExitStatus {
constexpr int Success = 0;
constexpr int Differs = 1; // diff: the device does not hold the file
constexpr int Failure = 2;
} // namespace ExitStatus
