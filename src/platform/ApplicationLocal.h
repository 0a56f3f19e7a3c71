#pragma once

#include <memory>
#include <utility>

// Library-wide state that belongs to one application object rather than to the library: a font
// made for its screens, a timer on its event loop, a metric of its desktop. A host may create and
// destroy its QApplication more than once while the library stays loaded, and may unload the
// library after its application is gone, so a plain static would outlive the application it was
// made for.
//
// The value is made on first use and released early in the destruction of the application then
// running, while its fonts, screens and event loop still work; the next use, under the next
// application, makes it afresh. A value made while no application exists goes with the next one
// to end, or with the library. Keep one as a function-local static; user-interface thread only.
class TApplicationLocalBase
{
public:
    TApplicationLocalBase(const TApplicationLocalBase &) = delete;
    TApplicationLocalBase &operator=(const TApplicationLocalBase &) = delete;

protected:
    TApplicationLocalBase() = default;
    // Also when the library is unloaded while an application still runs: the application must
    // then not call back into code that is gone.
    virtual ~TApplicationLocalBase();

    // Has Release called when the current application goes.
    void ReleaseWithApplication();
    virtual void Release() = 0;

private:
    static void ReleaseAll();
    void Unlist();

    // The values to release, the one made last first.
    static TApplicationLocalBase *FFirst;
    static bool FRoutineAdded;
    TApplicationLocalBase *FNext = nullptr;
    bool FListed = false;
};

template <typename T>
class TApplicationLocal final : public TApplicationLocalBase
{
public:
    TApplicationLocal() = default;
    ~TApplicationLocal() override = default;

    // The value made under the current application, or null.
    T *Find() const { return FValue.get(); }

    // The value, made by Make() when there is none; valid until the application goes.
    template <typename Make>
    T &Get(Make &&Maker)
    {
        if (!FValue) {
            FValue = std::make_unique<T>(std::forward<Make>(Maker)());
            ReleaseWithApplication();
        }
        return *FValue;
    }

private:
    void Release() override { FValue.reset(); }

    std::unique_ptr<T> FValue;
};
