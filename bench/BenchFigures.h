#pragma once

// What the benchmark programs print their figures with: a figure's line, its verdict, and the
// median and spread of the runs behind it.
#include <QString>

#include <algorithm>
#include <cstdio>
#include <vector>

inline const char *Verdict(bool Holds)
{
    return Holds ? "holds" : "fails";
}

// Whether a figure whose runs spread as Runs holds a goal it must not pass, with a margin: the
// median and three quarters of the runs within the goal, so that a slow spell does not flip it.
struct TSpread;
bool HoldsAtMost(const TSpread &Runs, double Goal);

// A line to standard output, after whatever went to standard error, so that a figure stands
// where it was measured in a log of both.
inline void PrintLine(const QString &Line)
{
    std::fflush(stderr);
    std::printf("%s\n", Line.toUtf8().constData());
    std::fflush(stdout);
}

// The median and the spread of a set of measures.
struct TSpread
{
    std::vector<double> Values;

    void Add(double Value) { Values.push_back(Value); }
    void Append(const TSpread &Other) { Values.insert(Values.end(), Other.Values.begin(), Other.Values.end()); }
    // The value at Fraction of the way from the least to the most, between two values by line.
    double At(double Fraction) const
    {
        std::vector<double> Sorted = Values;
        std::sort(Sorted.begin(), Sorted.end());
        const double Place = Fraction * double(Sorted.size() - 1);
        const std::size_t Low = std::size_t(Place);
        const std::size_t High = std::min(Low + 1, Sorted.size() - 1);
        return Sorted[Low] + (Sorted[High] - Sorted[Low]) * (Place - double(Low));
    }
    double Median() const { return At(0.5); }
    double Min() const { return *std::min_element(Values.begin(), Values.end()); }
    double Max() const { return *std::max_element(Values.begin(), Values.end()); }
    // "M (quartiles A–B, all C–D)"
    QString Text(int Decimals) const
    {
        return QStringLiteral("%1 (quartiles %2–%3, all %4–%5)")
            .arg(Median(), 0, 'f', Decimals).arg(At(0.25), 0, 'f', Decimals).arg(At(0.75), 0, 'f', Decimals)
            .arg(Min(), 0, 'f', Decimals).arg(Max(), 0, 'f', Decimals);
    }
    // "M (C–D)"
    QString RangeText(int Decimals) const
    {
        return QStringLiteral("%1 (%2–%3)").arg(Median(), 0, 'f', Decimals).arg(Min(), 0, 'f', Decimals)
            .arg(Max(), 0, 'f', Decimals);
    }
};

inline bool HoldsAtMost(const TSpread &Runs, double Goal)
{
    return !Runs.Values.empty() && Runs.At(0.75) <= Goal;
}
