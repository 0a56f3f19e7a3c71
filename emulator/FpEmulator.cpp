#include "FpEmulator.h"

#include "FpLink.h"
#include "FpResultCodes.h"
#include "platform/FileRead.h"
#include "platform/SafeFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <chrono>
#include <thread>

namespace {

void StorePurposeFault(std::optional<int> *read, std::optional<int> *write, int code,
                       FpEmulator::Access on)
{
    if (on != FpEmulator::Access::Write)
        *read = code;
    if (on != FpEmulator::Access::Read)
        *write = code;
}

constexpr QLatin1String ClockKey("clock");

} // namespace

FpEmulator::FpEmulator(QObject *parent)
    : FpEmulator(std::make_shared<FpDeviceModel>(), parent)
{
}

FpEmulator::FpEmulator(std::shared_ptr<FpDeviceModel> device, QObject *parent)
    : QObject(parent)
    , m_shared(device ? std::move(device) : std::make_shared<FpDeviceModel>())
    , m_device(*m_shared)
    , m_resultDescription(FpResult::describe(FpResult::Success))
{
}

FpEmulator::~FpEmulator()
{
    // A picture left half loaded gives its room back.
    dropLoad();
}

// ---- Driver methods

int FpEmulator::call(const QString &member, const std::function<int()> &action, std::optional<SettingUse> use)
{
    int code = 0;
    if (!takeFault(member, use, &code))
        code = action();
    // The exchange takes its time on the link whatever its answer, by what it carried.
    linkDelay(FpLink::ExchangeBytes(member, code, m_carried));
    m_carried = 0;
    m_resultCode = code;
    m_resultDescription = FpResult::describe(code);
    if (m_tracing)
        m_trace.append({member, QVariant(), code});
    return code;
}

bool FpEmulator::takeFault(const QString &member, const std::optional<SettingUse> &use, int *code)
{
    // Every method call counts down every pending n-th call fault, whichever fires.
    std::optional<int> fault;
    for (auto it = m_nthFaults.begin(); it != m_nthFaults.end();) {
        if (--it->remaining <= 0) {
            if (!fault)
                fault = it->code;
            it = m_nthFaults.erase(it);
        } else {
            ++it;
        }
    }
    if (!fault) {
        const auto memberFault = m_memberFaults.constFind(member);
        if (memberFault != m_memberFaults.constEnd())
            fault = *memberFault;
    }
    if (!fault && use) {
        const QHash<int, PurposeFault> &faults = use->caption ? m_captionFaults : m_valueFaults;
        const auto it = faults.constFind(use->purpose);
        if (it != faults.constEnd())
            fault = use->write ? it->write : it->read;
    }
    if (fault)
        *code = *fault;
    return fault.has_value();
}

void FpEmulator::linkDelay(int bytes)
{
    if (m_linkBaud <= 0)
        return;
    using Clock = std::chrono::steady_clock;
    const auto exchange = std::chrono::microseconds(FpLink::Microseconds(bytes, m_linkBaud));
    m_linkCharged += exchange.count();
    const Clock::time_point now = Clock::now();
    // The link is busy for one exchange from when it is asked: after the moment the last answer
    // was due, plus whatever time the caller took since it came. A sleep that wakes late is the
    // host's lateness, not the link's, so it is made up by the next exchange, not added up.
    const Clock::time_point start = m_linkAnswered == Clock::time_point() ? now : m_linkFree + (now - m_linkAnswered);
    m_linkFree = start + exchange;
    std::this_thread::sleep_until(m_linkFree);
    m_linkAnswered = Clock::now();
}

int FpEmulator::GetValue()
{
    return call(QStringLiteral("GetValue"), [this] {
        m_captionSelected = false;
        return m_device.getValue(m_valuePurpose, &m_value);
    }, SettingUse{false, m_valuePurpose, false});
}

int FpEmulator::SetValue()
{
    return call(QStringLiteral("SetValue"), [this] {
        m_captionSelected = false;
        return m_device.setValue(m_valuePurpose, m_value);
    }, SettingUse{false, m_valuePurpose, true});
}

int FpEmulator::GetCaption()
{
    return call(QStringLiteral("GetCaption"), [this] {
        m_captionSelected = true;
        const int code = m_device.getCaption(m_captionPurpose, &m_caption);
        m_carried = m_caption.size();
        return code;
    }, SettingUse{true, m_captionPurpose, false});
}

int FpEmulator::SetCaption()
{
    m_carried = m_caption.size();
    return call(QStringLiteral("SetCaption"), [this] {
        m_captionSelected = true;
        return m_device.setCaption(m_captionPurpose, m_caption);
    }, SettingUse{true, m_captionPurpose, true});
}

// A write tried on a copy of the device: the answer is the write's own, by the same rules, and
// the device stays as it is.
int FpEmulator::CheckValue()
{
    return call(QStringLiteral("CheckValue"), [this] {
        m_captionSelected = false;
        FpDeviceModel trial = m_device;
        return trial.setValue(m_valuePurpose, m_value);
    }, SettingUse{false, m_valuePurpose, true});
}

int FpEmulator::CheckCaption()
{
    m_carried = m_caption.size();
    return call(QStringLiteral("CheckCaption"), [this] {
        m_captionSelected = true;
        FpDeviceModel trial = m_device;
        return trial.setCaption(m_captionPurpose, m_caption);
    }, SettingUse{true, m_captionPurpose, true});
}

int FpEmulator::readValue(int purpose, double *value)
{
    double read = 0;
    const int code = call(QStringLiteral("ReadValue"), [this, purpose, &read] {
        return m_device.getValue(purpose, &read);
    }, SettingUse{false, purpose, false});
    *value = code == FpResult::Success ? read : 0;
    return code;
}

int FpEmulator::writeValue(int purpose, double value)
{
    return call(QStringLiteral("WriteValue"), [this, purpose, value] { return m_device.setValue(purpose, value); },
                SettingUse{false, purpose, true});
}

int FpEmulator::readCaption(int purpose, QString *text, int *maxLength)
{
    QString read;
    const int code = call(QStringLiteral("ReadCaption"), [this, purpose, &read] {
        const int answer = m_device.getCaption(purpose, &read);
        m_carried = read.size();
        return answer;
    }, SettingUse{true, purpose, false});
    const bool ok = code == FpResult::Success;
    *text = ok ? read : QString();
    *maxLength = ok ? m_device.maxCaptionLength(purpose) : 0;
    return code;
}

int FpEmulator::writeCaption(int purpose, const QString &text)
{
    m_carried = text.size();
    return call(QStringLiteral("WriteCaption"), [this, purpose, &text] { return m_device.setCaption(purpose, text); },
                SettingUse{true, purpose, true});
}

int FpEmulator::ResetMode()
{
    return call(QStringLiteral("ResetMode"), [this] {
        m_mode = 0;
        return int(FpResult::Success);
    });
}

int FpEmulator::SetMode()
{
    return call(QStringLiteral("SetMode"), [this] {
        m_mode = m_modeRequested;
        return int(FpResult::Success);
    });
}

int FpEmulator::GetStatusPictureArray()
{
    return call(QStringLiteral("GetStatusPictureArray"), [this] {
        if (!m_device.pictureSupport())
            return int(FpResult::NotSupported);
        m_pictureNumber = int(m_device.pictures().size());
        return int(FpResult::Success);
    });
}

int FpEmulator::ClearPictureArray()
{
    return call(QStringLiteral("ClearPictureArray"), [this] {
        if (!m_device.pictureSupport())
            return int(FpResult::NotSupported);
        // A picture being loaded goes with the memory it was to be added to.
        dropLoad();
        m_device.pictures().clear();
        return int(FpResult::Success);
    });
}

int FpEmulator::BeginReport()
{
    return call(QStringLiteral("BeginReport"), [this] {
        if (!m_device.pictureSupport())
            return int(FpResult::NotSupported);
        if (m_reportType != PictureReportType || m_pictureNumber < 1
            || m_pictureNumber > m_device.pictures().size())
            return int(FpResult::InvalidValue);
        endTransfer();
        m_transfer = Transfer::Report;
        m_transferRecords = m_device.pictures().at(m_pictureNumber - 1);
        m_nextRecord = 0;
        return int(FpResult::Success);
    });
}

int FpEmulator::GetRecord()
{
    return call(QStringLiteral("GetRecord"), [this] {
        if (!m_device.pictureSupport())
            return int(FpResult::NotSupported);
        if (m_transfer != Transfer::Report)
            return int(FpResult::NoTransfer);
        if (m_nextRecord >= m_transferRecords.size()) {
            m_inbound.clear();
            return int(FpResult::NoMoreRecords);
        }
        m_inbound = m_transferRecords.at(m_nextRecord++);
        m_carried = m_inbound.size();
        return int(FpResult::Success);
    });
}

int FpEmulator::EndReport()
{
    return call(QStringLiteral("EndReport"), [this] {
        if (!m_device.pictureSupport())
            return int(FpResult::NotSupported);
        if (m_transfer == Transfer::Report)
            endTransfer();
        return int(FpResult::Success);
    });
}

int FpEmulator::BeginAdd()
{
    return call(QStringLiteral("BeginAdd"), [this] {
        if (!m_device.pictureSupport())
            return int(FpResult::NotSupported);
        if (m_recordType != PictureRecordType)
            return int(FpResult::InvalidValue);
        endTransfer();
        m_transfer = Transfer::Add;
        return int(FpResult::Success);
    });
}

int FpEmulator::SetRecord()
{
    m_carried = m_outbound.size();
    return call(QStringLiteral("SetRecord"), [this] {
        if (!m_device.pictureSupport())
            return int(FpResult::NotSupported);
        if (m_transfer != Transfer::Add)
            return int(FpResult::NoTransfer);
        if (!FpDeviceModel::isValidRecord(m_outbound))
            return int(FpResult::InvalidValue);
        // Room beside what is stored and what every loader holds, its own records included.
        if (!m_device.pictureMemoryHasRoom(m_outbound.size()))
            return int(FpResult::PictureMemoryFull);
        m_device.reservePictureMemory(m_outbound.size());
        m_loadReserved += m_outbound.size();
        m_transferRecords.append(m_outbound);
        return int(FpResult::Success);
    });
}

int FpEmulator::EndAdd()
{
    return call(QStringLiteral("EndAdd"), [this] {
        if (!m_device.pictureSupport())
            return int(FpResult::NotSupported);
        if (m_transfer == Transfer::Add)
            return endTransfer();
        return int(FpResult::Success);
    });
}

int FpEmulator::ClearOutput()
{
    // Not a picture call: it resets whatever transfer is under way, on any device.
    return call(QStringLiteral("ClearOutput"), [this] {
        endTransfer();
        return int(FpResult::Success);
    });
}

int FpEmulator::endTransfer()
{
    // A picture loaded takes its place now, whole; one without a single record would read back
    // as nothing at all. Its room was held record by record, so it fits unless the memory was
    // filled behind the loads' backs (a state loaded meanwhile): then it is not stored, and the
    // memory never holds more than the device has.
    int code = FpResult::Success;
    if (m_transfer == Transfer::Add) {
        const QStringList loaded = m_transferRecords;
        const qsizetype held = m_loadReserved;
        dropLoad();
        if (!loaded.isEmpty()) {
            if (m_device.pictureMemoryHasRoom(held))
                m_device.pictures().append(loaded);
            else
                code = FpResult::PictureMemoryFull;
        }
    }
    m_transfer = Transfer::None;
    m_transferRecords.clear();
    m_nextRecord = 0;
    return code;
}

void FpEmulator::dropLoad()
{
    m_device.releasePictureMemory(m_loadReserved);
    m_loadReserved = 0;
    if (m_transfer == Transfer::Add) {
        m_transfer = Transfer::None;
        m_transferRecords.clear();
    }
}

// ---- Driver properties

template<typename T> T FpEmulator::got(const QString &member, const T &result) const
{
    if (m_tracing)
        m_trace.append({member, QVariant(), QVariant::fromValue(result)});
    return result;
}

void FpEmulator::put(const QString &member, const QVariant &argument)
{
    if (m_tracing)
        m_trace.append({member, argument, QVariant()});
}

int FpEmulator::valuePurposeProperty() const { return got(QStringLiteral("ValuePurpose"), m_valuePurpose); }
void FpEmulator::setValuePurposeProperty(int purpose)
{
    put(QStringLiteral("ValuePurpose"), purpose);
    m_valuePurpose = purpose;
}

double FpEmulator::valueProperty() const { return got(QStringLiteral("Value"), m_value); }
void FpEmulator::setValueProperty(double v)
{
    put(QStringLiteral("Value"), v);
    m_value = v;
}

int FpEmulator::captionPurposeProperty() const { return got(QStringLiteral("CaptionPurpose"), m_captionPurpose); }
void FpEmulator::setCaptionPurposeProperty(int purpose)
{
    put(QStringLiteral("CaptionPurpose"), purpose);
    m_captionPurpose = purpose;
}

QString FpEmulator::captionProperty() const { return got(QStringLiteral("Caption"), m_caption); }
void FpEmulator::setCaptionProperty(const QString &text)
{
    put(QStringLiteral("Caption"), text);
    m_caption = text;
}

int FpEmulator::maxCaptionLengthProperty() const
{
    return got(QStringLiteral("MaxCaptionLength"),
               m_captionSelected ? m_device.maxCaptionLength(m_captionPurpose) : 0);
}

int FpEmulator::resultCodeProperty() const { return got(QStringLiteral("ResultCode"), m_resultCode); }
QString FpEmulator::resultDescriptionProperty() const
{
    return got(QStringLiteral("ResultDescription"), m_resultDescription);
}

int FpEmulator::modeProperty() const { return got(QStringLiteral("Mode"), m_modeRequested); }
void FpEmulator::setModeProperty(int mode)
{
    put(QStringLiteral("Mode"), mode);
    m_modeRequested = mode;
}

int FpEmulator::captionTableProperty() const { return got(QStringLiteral("CaptionTable"), m_captionTable); }
void FpEmulator::setCaptionTableProperty(int table)
{
    put(QStringLiteral("CaptionTable"), table);
    m_captionTable = table;
}

int FpEmulator::modelProperty() const { return got(QStringLiteral("Model"), m_device.model()); }
int FpEmulator::uBuildProperty() const { return got(QStringLiteral("UBuild"), m_device.build()); }
int FpEmulator::uCodePageProperty() const { return got(QStringLiteral("UCodePage"), m_device.codePage()); }
void FpEmulator::setDeviceTime(const QDateTime &time) { m_deviceTime = time; }
QDateTime FpEmulator::deviceTime() const
{
    return m_deviceTime.isValid() ? m_deviceTime : QDateTime::currentDateTime();
}
int FpEmulator::dayProperty() const { return got(QStringLiteral("Day"), deviceTime().date().day()); }
int FpEmulator::monthProperty() const { return got(QStringLiteral("Month"), deviceTime().date().month()); }
int FpEmulator::yearProperty() const { return got(QStringLiteral("Year"), deviceTime().date().year()); }
int FpEmulator::hourProperty() const { return got(QStringLiteral("Hour"), deviceTime().time().hour()); }
int FpEmulator::minuteProperty() const { return got(QStringLiteral("Minute"), deviceTime().time().minute()); }
int FpEmulator::secondProperty() const { return got(QStringLiteral("Second"), deviceTime().time().second()); }
QString FpEmulator::uDescriptionProperty() const { return got(QStringLiteral("UDescription"), m_device.description()); }
QString FpEmulator::serialNumberProperty() const { return got(QStringLiteral("SerialNumber"), m_device.serialNumber()); }
QString FpEmulator::romVersionProperty() const { return got(QStringLiteral("ROMVersion"), m_device.romVersion()); }
bool FpEmulator::fiscalProperty() const { return got(QStringLiteral("Fiscal"), m_device.fiscal()); }

int FpEmulator::pictureNumberProperty() const { return got(QStringLiteral("PictureNumber"), m_pictureNumber); }
void FpEmulator::setPictureNumberProperty(int number)
{
    put(QStringLiteral("PictureNumber"), number);
    m_pictureNumber = number;
}

int FpEmulator::reportTypeProperty() const { return got(QStringLiteral("ReportType"), m_reportType); }
void FpEmulator::setReportTypeProperty(int type)
{
    put(QStringLiteral("ReportType"), type);
    m_reportType = type;
}

int FpEmulator::recordTypeProperty() const { return got(QStringLiteral("RecordType"), m_recordType); }
void FpEmulator::setRecordTypeProperty(int type)
{
    put(QStringLiteral("RecordType"), type);
    m_recordType = type;
}

bool FpEmulator::showProgressProperty() const { return got(QStringLiteral("ShowProgress"), m_showProgress); }
void FpEmulator::setShowProgressProperty(bool show)
{
    put(QStringLiteral("ShowProgress"), show);
    m_showProgress = show;
}

QString FpEmulator::inboundStreamProperty() const { return got(QStringLiteral("InboundStream"), m_inbound); }
QString FpEmulator::outboundStreamProperty() const { return got(QStringLiteral("OutboundStream"), m_outbound); }
void FpEmulator::setOutboundStreamProperty(const QString &text)
{
    put(QStringLiteral("OutboundStream"), text);
    m_outbound = text;
}

// ---- Tests and demo

const QList<FpEmulator::Call> &FpEmulator::trace() const { return m_trace; }
void FpEmulator::clearTrace() { m_trace.clear(); }

void FpEmulator::setTracing(bool on)
{
    m_tracing = on;
    if (!on)
        m_trace.clear();
}

QStringList FpEmulator::traceMembers() const
{
    QStringList members;
    members.reserve(m_trace.size());
    for (const Call &c : m_trace)
        members.append(c.member);
    return members;
}

void FpEmulator::injectMemberFault(const QString &method, int code) { m_memberFaults.insert(method, code); }

void FpEmulator::injectValueFault(int purpose, int code, Access on)
{
    PurposeFault &fault = m_valueFaults[purpose];
    StorePurposeFault(&fault.read, &fault.write, code, on);
}

void FpEmulator::injectCaptionFault(int purpose, int code, Access on)
{
    PurposeFault &fault = m_captionFaults[purpose];
    StorePurposeFault(&fault.read, &fault.write, code, on);
}

void FpEmulator::injectNthCallFault(int n, int code) { m_nthFaults.append({qMax(1, n), code}); }

void FpEmulator::clearFaults()
{
    m_memberFaults.clear();
    m_valueFaults.clear();
    m_captionFaults.clear();
    m_nthFaults.clear();
}

void FpEmulator::setLinkBaud(int baud) { m_linkBaud = qMax(0, baud); }
int FpEmulator::linkBaud() const { return m_linkBaud; }

double FpEmulator::value(int purpose) const { return m_device.value(purpose); }
void FpEmulator::setDeviceValue(int purpose, double v) { m_device.setDeviceValue(purpose, v); }
QString FpEmulator::caption(int purpose) const { return m_device.caption(purpose); }
void FpEmulator::setDeviceCaption(int purpose, const QString &t) { m_device.setDeviceCaption(purpose, t); }
void FpEmulator::setValueCode(int purpose, int code) { m_device.setValueCode(purpose, code); }
void FpEmulator::setCaptionCode(int purpose, int code) { m_device.setCaptionCode(purpose, code); }
void FpEmulator::setMaxCaptionLength(int purpose, int length) { m_device.setMaxCaptionLength(purpose, length); }
void FpEmulator::setCaptionReadOnly(int purpose, bool readOnly) { m_device.setCaptionReadOnly(purpose, readOnly); }
void FpEmulator::setModel(int model) { m_device.setModel(model); }
void FpEmulator::setShiftOpen(bool open) { m_device.setShiftOpen(open); }
void FpEmulator::setPictureSupport(bool supported) { m_device.setPictureSupport(supported); }
QList<QStringList> FpEmulator::pictures() const { return m_device.pictures(); }

void FpEmulator::setPictures(const QList<QStringList> &pictures)
{
    dropLoad();
    m_transfer = Transfer::None;
    m_transferRecords.clear();
    m_device.setPictures(pictures);
}

int FpEmulator::mode() const { return m_mode; }

void FpEmulator::resetToDefaults()
{
    dropLoad();
    // The loads of the device's other drivers still hold their room.
    const qsizetype othersLoading = m_device.pictureMemoryReserved();
    m_device = FpDeviceModel();
    m_device.reservePictureMemory(othersLoading);
    m_transfer = Transfer::None;
    m_transferRecords.clear();
    m_nextRecord = 0;
    m_mode = 0;
}

bool FpEmulator::loadState(const QString &path, QString *error)
{
    const auto fail = [error, &path](const QString &reason) {
        if (error)
            *error = QCoreApplication::translate("FpStateFile", "cannot load the device state from %1: %2").arg(path, reason);
        return false;
    };
    // Far above any state: the picture memory, the largest part, holds 64 KB.
    constexpr qint64 MaxStateSize = qint64(16) * 1024 * 1024;
    const RFileRead file = ReadWholeFile(path, MaxStateSize);
    switch (file.Outcome) {
    case RFileRead::Read:
        break;
    case RFileRead::Missing:
        return fail(QCoreApplication::translate("FpStateFile", "the file does not exist"));
    case RFileRead::Folder:
        return fail(QCoreApplication::translate("FpStateFile", "it is a folder"));
    case RFileRead::NotRegular:
        return fail(QCoreApplication::translate("FpStateFile", "it is not a regular file (a pipe or a device)"));
    case RFileRead::TooLarge:
        return fail(QCoreApplication::translate("FpStateFile", "the file is larger than %1 MB").arg(MaxStateSize / (1024 * 1024)));
    case RFileRead::Failed:
        return fail(file.Error);
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.Bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return fail(QCoreApplication::translate("FpStateFile", "not a JSON document (%1 at offset %2)")
                        .arg(parseError.errorString()).arg(parseError.offset));
    if (!document.isObject())
        return fail(QCoreApplication::translate("FpStateFile", "the document is not a JSON object"));
    // A fixed clock is part of the state, so that exports of the same state are the same.
    const QJsonValue clock = document.object().value(ClockKey);
    QDateTime time;
    if (!clock.isUndefined()) {
        time = QDateTime::fromString(clock.toString(), Qt::ISODate);
        if (!clock.isString() || !time.isValid())
            return fail(QCoreApplication::translate("FpStateFile", "\"%1\" is not a date and time such as 2026-12-25T09:15:00").arg(ClockKey));
    }
    QString reason;
    if (!m_device.applyJson(document.object(), &reason))
        return fail(reason);
    if (time.isValid())
        m_deviceTime = time;
    // The loaded pictures replace any that a transfer was working on.
    dropLoad();
    m_transfer = Transfer::None;
    m_transferRecords.clear();
    return true;
}

bool FpEmulator::saveState(const QString &path, QString *error) const
{
    QJsonObject state = m_device.toJson();
    if (m_deviceTime.isValid())
        state.insert(ClockKey, m_deviceTime.toString(Qt::ISODate));
    const QByteArray bytes = QJsonDocument(state).toJson(QJsonDocument::Indented);
    QString reason;
    // Owner only: a changed password of the device is part of its state.
    if (!WriteFileSafely(path, bytes, &reason, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        if (error)
            *error = QCoreApplication::translate("FpStateFile", "cannot save the device state to %1: %2").arg(path, reason);
        return false;
    }
    return true;
}

QString FpEmulator::describe(int code) { return FpResult::describe(code); }
