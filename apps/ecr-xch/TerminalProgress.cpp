#include "TerminalProgress.h"

#include "Interruption.h"
#include "StandardStreams.h"

#include <QByteArray>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {
constexpr int BarWidth = 30;
} // namespace

TTerminalProgress::TTerminalProgress(const QString &Title, int Steps)
    : FTitle(Title), FSteps(std::max(1, Steps)), FShown(isatty(STDERR_FILENO) == 1)
{
    Draw();
}

TTerminalProgress::~TTerminalProgress()
{
    // The bar's line is cleared, so that what follows starts on a clean line.
    if (FShown && FShownPercent >= 0) {
        StandardOutput::Flush();
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
    }
}

void TTerminalProgress::Advance(int Steps)
{
    // Every walk steps here, so a stop asked for ends it at its next step.
    StopIfAsked();
    FDone = std::clamp(FDone + Steps, 0, FSteps);
    Draw();
}

void TTerminalProgress::Draw()
{
    if (!FShown)
        return;
    const int Percent = int(qint64(FDone) * 100 / FSteps);
    if (Percent == FShownPercent)
        return;
    FShownPercent = Percent;
    // What stdout holds comes first where both go to the terminal.
    StandardOutput::Flush();
    const int Filled = Percent * BarWidth / 100;
    const QByteArray Line = "\r" + FTitle.toUtf8() + " [" + QByteArray(Filled, '#') + QByteArray(BarWidth - Filled, ' ')
                            + "] " + QByteArray::number(Percent) + "%";
    std::fwrite(Line.constData(), 1, size_t(Line.size()), stderr);
    std::fflush(stderr);
}
