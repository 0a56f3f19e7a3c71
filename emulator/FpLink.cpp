#include "FpLink.h"

#include <QHash>

namespace FpLink {

namespace {

// What the two frames of a method carry besides their framing.
enum class TPayload {
    ValueRead,   // a purpose; the code and, on success, the number
    ValueWrite,  // a purpose and a number; the code
    CaptionRead, // a purpose; the code and, on success, the text and its longest length
    CaptionWrite,
    RecordRead,  // nothing; the code and, on success, the record
    RecordWrite, // the record; the code
    Count,       // nothing; the code and a count
    Report,      // a report type and a picture number; the code
    Command,     // a byte of the command's own; the code
};

const QHash<QString, TPayload> &Payloads()
{
    static const QHash<QString, TPayload> Table = {
        {QStringLiteral("GetValue"), TPayload::ValueRead},      {QStringLiteral("ReadValue"), TPayload::ValueRead},
        {QStringLiteral("SetValue"), TPayload::ValueWrite},     {QStringLiteral("WriteValue"), TPayload::ValueWrite},
        {QStringLiteral("CheckValue"), TPayload::ValueWrite},   {QStringLiteral("GetCaption"), TPayload::CaptionRead},
        {QStringLiteral("ReadCaption"), TPayload::CaptionRead}, {QStringLiteral("SetCaption"), TPayload::CaptionWrite},
        {QStringLiteral("WriteCaption"), TPayload::CaptionWrite}, {QStringLiteral("CheckCaption"), TPayload::CaptionWrite},
        {QStringLiteral("GetRecord"), TPayload::RecordRead},    {QStringLiteral("SetRecord"), TPayload::RecordWrite},
        {QStringLiteral("GetStatusPictureArray"), TPayload::Count}, {QStringLiteral("BeginReport"), TPayload::Report},
        {QStringLiteral("ResetMode"), TPayload::Command},       {QStringLiteral("SetMode"), TPayload::Command},
        {QStringLiteral("ClearPictureArray"), TPayload::Command}, {QStringLiteral("EndReport"), TPayload::Command},
        {QStringLiteral("BeginAdd"), TPayload::Command},        {QStringLiteral("EndAdd"), TPayload::Command},
        {QStringLiteral("ClearOutput"), TPayload::Command},
    };
    return Table;
}

} // namespace

int ExchangeBytes(const QString &Method, int Code, qsizetype Carried)
{
    const auto Found = Payloads().constFind(Method);
    if (Found == Payloads().cend())
        return 0;
    const bool Answered = Code == 0;
    int Request = 0;
    int Answer = CodeBytes;
    switch (*Found) {
    case TPayload::ValueRead:
        Request = PurposeBytes;
        Answer += Answered ? NumberBytes : 0;
        break;
    case TPayload::ValueWrite:
        Request = PurposeBytes + NumberBytes;
        break;
    case TPayload::CaptionRead:
        Request = PurposeBytes;
        Answer += Answered ? TextBytes(Carried) + 1 : 0;
        break;
    case TPayload::CaptionWrite:
        Request = PurposeBytes + TextBytes(Carried);
        break;
    case TPayload::RecordRead:
        Answer += Answered ? TextBytes(Carried) : 0;
        break;
    case TPayload::RecordWrite:
        Request = TextBytes(Carried);
        break;
    case TPayload::Count:
        Answer += Answered ? 1 : 0;
        break;
    case TPayload::Report:
        Request = 2;
        break;
    case TPayload::Command:
        Request = 1;
        break;
    }
    return 2 * FrameOverheadBytes + Request + Answer;
}

} // namespace FpLink
