#pragma once

#include "platform/Progress.h"

#include <QString>

// A progress bar on stderr while stderr is a terminal; silent otherwise (a pipe, a log file).
// Each step first raises the stop that a signal asked for (see Interruption.h).
class TTerminalProgress final : public TProgress
{
public:
    TTerminalProgress(const QString &Title, int Steps);
    ~TTerminalProgress() override;
    TTerminalProgress(const TTerminalProgress &) = delete;
    TTerminalProgress &operator=(const TTerminalProgress &) = delete;

    void Advance(int Steps) override;

private:
    void Draw();

    QString FTitle;
    int FSteps;
    int FDone = 0;
    int FShownPercent = -1;
    bool FShown;
};
