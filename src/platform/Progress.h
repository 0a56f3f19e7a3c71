#pragma once

// Where a long walk reports the units of work it has done.
class TProgress
{
public:
    virtual ~TProgress() = default;
    virtual void Advance(int Steps) = 0;
};
