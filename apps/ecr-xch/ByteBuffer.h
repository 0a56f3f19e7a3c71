#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstring>

// Bytes put together in place: room is asked for before it is written, and kept from one use to
// the next, so that a small part costs no call into QByteArray.
class TByteBuffer
{
public:
    // A place to write at least Size bytes; Commit(End) keeps what was written there up to End.
    char *Room(qsizetype Size)
    {
        if (Size > FBytes.size() - FUsed)
            Grow(Size);
        return FBytes.data() + FUsed;
    }
    void Commit(const char *End) { FUsed = End - FBytes.constData(); }

    void Append(const char *Data, qsizetype Size)
    {
        std::memcpy(Room(Size), Data, size_t(Size));
        FUsed += Size;
    }
    void Append(QByteArrayView Data) { Append(Data.data(), Data.size()); }
    void Append(char Byte)
    {
        *Room(1) = Byte;
        ++FUsed;
    }

    QByteArrayView View() const { return QByteArrayView(FBytes.constData(), FUsed); }
    // Empty again, its room kept.
    void Clear() { FUsed = 0; }

private:
    void Grow(qsizetype Size)
    {
        // At least doubled, so that a long text grows in few steps.
        FBytes.resize(qMax(FUsed + Size, 2 * FBytes.size() + 256));
    }

    QByteArray FBytes; // its size is the room
    qsizetype FUsed = 0;
};
