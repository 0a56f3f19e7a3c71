#include "platform/ApplicationLocal.h"

#include <QCoreApplication>

// Constants until the first value is made: nothing here runs before main, and nothing here is
// destroyed before the values that refer to it.
constinit TApplicationLocalBase *TApplicationLocalBase::FFirst = nullptr;
constinit bool TApplicationLocalBase::FRoutineAdded = false;

TApplicationLocalBase::~TApplicationLocalBase()
{
    Unlist();
    if (!FFirst && FRoutineAdded) {
        qRemovePostRoutine(&TApplicationLocalBase::ReleaseAll);
        FRoutineAdded = false;
    }
}

void TApplicationLocalBase::ReleaseWithApplication()
{
    if (!FListed) {
        FNext = FFirst;
        FFirst = this;
        FListed = true;
    }
    // QApplication runs its post routines first thing in its destructor, before its windows,
    // fonts and screens go.
    if (!FRoutineAdded) {
        qAddPostRoutine(&TApplicationLocalBase::ReleaseAll);
        FRoutineAdded = true;
    }
}

void TApplicationLocalBase::Unlist()
{
    if (!FListed)
        return;
    for (TApplicationLocalBase **link = &FFirst; *link; link = &(*link)->FNext) {
        if (*link == this) {
            *link = FNext;
            break;
        }
    }
    FNext = nullptr;
    FListed = false;
}

void TApplicationLocalBase::ReleaseAll()
{
    // Qt forgets a post routine once it has run; a value made from here on adds it again.
    FRoutineAdded = false;
    TApplicationLocalBase *next = std::exchange(FFirst, nullptr);
    while (next) {
        TApplicationLocalBase *value = next;
        next = value->FNext;
        value->FNext = nullptr;
        value->FListed = false;
        value->Release();
    }
}
