#include "FpDeviceModel.h"

#include "FpResultCodes.h"

#include <QJsonArray>
#include <QJsonValue>

#include <cmath>
#include <initializer_list>

namespace {

struct Stretch {
    int first;
    int last;
    int code;
};

// Purposes the device has no cell for: whole tables, rows or fields missing, or settings
// of hardware versions this one is not.
constexpr Stretch MissingValues[] = {
    {15, 19, FpResult::NotSupported},  {26, 29, FpResult::NoRow},
    {64, 69, FpResult::NoField},       {88, 95, FpResult::NotSupported},
    {120, 127, FpResult::NoRow},       {140, 159, FpResult::NotSupported},
    {180, 189, FpResult::NoField},     {230, 247, FpResult::NoTable},
    {256, 271, FpResult::NoTable},     {290, 299, FpResult::NoRow},
    {323, 330, FpResult::NoField},     {340, 346, FpResult::NotSupported},
};

// Text rows the device lacks answer "no such row" or "no such field"; an answer of
// "wrong format" is left to injected faults, since exporting everything stops on it.
constexpr Stretch MissingCaptions[] = {
    {51, 58, FpResult::NoRow},   {59, 65, FpResult::NoRow},
    {79, 84, FpResult::NoRow},   {85, 88, FpResult::NoRow},
    {100, 110, FpResult::NotSupported}, {141, 160, FpResult::NoRow},
    {161, 190, FpResult::NoRow},       {191, 200, FpResult::NoTable},
    {239, 248, FpResult::NoField}, {250, 255, FpResult::NoField},
    {256, 270, FpResult::NoTable},     {291, 302, FpResult::NotSupported},
};

constexpr QLatin1String VersionKey("version");
constexpr QLatin1String ValuesKey("values");
constexpr QLatin1String CaptionsKey("captions");
constexpr QLatin1String PicturesKey("pictures");

bool PurposeKey(const QString &key, int count, int *purpose)
{
    bool ok = false;
    const int p = key.toInt(&ok);
    // Only the plain decimal form, so every purpose has exactly one key.
    if (!ok || p < 0 || p >= count || QString::number(p) != key)
        return false;
    *purpose = p;
    return true;
}

} // namespace

FpDeviceModel::FpDeviceModel()
{
    buildValues();
    buildCaptions();
    m_pictures = {
        {QStringLiteral("0020000F00FF81818181FF00"), QStringLiteral("00FF81BDBDBDBD81FF0000")},
        {QStringLiteral("0010000818244281FF")},
    };
}

void FpDeviceModel::buildValues()
{
    m_values.resize(ValuePurposeCount);
    // A deterministic spread of the kinds of settings a device table holds.
    for (int p = 0; p < ValuePurposeCount; ++p) {
        ValueSetting &s = m_values[p];
        switch (p % 6) {
        case 0: s.max = 1; s.value = (p / 6) % 2; break;
        case 1: s.max = 255; s.value = p % 10; break;
        case 2: s.max = 9999; break;
        case 3: s.max = 99; s.value = p % 7; break;
        case 4: s.max = 1; break;
        default: s.max = 65535; break;
        }
    }
    for (const Stretch &stretch : MissingValues) {
        for (int p = stretch.first; p <= stretch.last; ++p)
            m_values[p].code = stretch.code;
    }

    const auto define = [this](int p, double min, double max, double value) -> ValueSetting & {
        ValueSetting &s = m_values[p];
        s = ValueSetting();
        s.min = min;
        s.max = max;
        s.value = value;
        return s;
    };
    define(0, 1, 9999, 1).shiftLocked = true;        // register number
    define(2, 0, 2, 2).shiftLocked = true;           // use of payment methods 1..3
    define(3, 0, 2, 1).shiftLocked = true;
    define(41, 0, 2, 0).shiftLocked = true;
    ValueSetting &area = define(8, 0, 4, 0);         // area of use: 3 is no area
    area.allowed = {0, 1, 2, 4};
    area.shiftLocked = true;
    define(34, 1, 9, 4);                             // exchange speed, 4 = 9600 baud
    define(45, 0, 1, 1);
    define(46, 0, 1, 1);
    define(52, 0, 1, 0);
    define(55, 0, 1, 0);
    define(73, 0, 1, 1);
    define(196, 0, 1, 0);
    define(213, 0, 1, 1);
    define(214, 0, 1, 0);
    define(253, 0, 1, 0);
    define(51, 1, 2, 1);                             // paper cut
    define(60, 0, 255, 3);                           // line spacing
    define(198, 0, 1, 0);                            // print method
    define(207, 0, 3, 0);                            // extended report, bit 0 shown
    define(322, 1, 7, 4);                            // default payment attribute
    define(101, 0, 99999999.99, 12.5).decimals = 2;  // money amounts
    define(102, 0, 100, 0).decimals = 2;
    for (int p : {1, 35, 100, 275, 300})             // counters and identifiers
        m_values[p].readOnly = true;
    for (int p = 110; p <= 115; ++p)
        m_values[p].shiftLocked = true;
}

void FpDeviceModel::buildCaptions()
{
    m_captions.resize(CaptionPurposeCount);
    const auto define = [this](int first, int last, int maxLength) {
        for (int p = first; p <= last; ++p)
            m_captions[p].maxLength = maxLength;
    };
    define(0, 29, 24);    // cashiers
    define(39, 50, 24);   // departments
    define(66, 68, 18);   // payment methods 1..3
    define(223, 228, 18); // payment methods 4..9
    define(111, 120, 16);
    define(AccessPasswordPurpose, AccessPasswordPurpose, 8);
    define(122, 140, 24); // taxes
    define(AdministratorPasswordPurpose, AdministratorPasswordPurpose, 8);
    define(271, 290, 64);
    for (const Stretch &stretch : MissingCaptions) {
        for (int p = stretch.first; p <= stretch.last; ++p)
            m_captions[p].code = stretch.code;
    }

    for (int p = 0; p <= 29; ++p)
        m_captions[p].text = QStringLiteral("КАССИР %1").arg(p + 1);
    m_captions[29].text = QStringLiteral("СИС. АДМИНИСТРАТОР");
    m_captions[30] = {0, QStringLiteral("ПИЛОТ ФР-106Ф"), 40, true, false};
    m_captions[31] = {0, QStringLiteral("ККТ ВЕРСИИ 3.0"), 40, true, false};
    for (int p = 39; p <= 46; ++p)
        m_captions[p].text = QStringLiteral("ОТДЕЛ %1").arg(p - 38);

    const QStringList payments = {
        QStringLiteral("НАЛИЧНЫМИ"),     QStringLiteral("КАРТОЙ"),
        QStringLiteral("КРЕДИТОМ"),      QStringLiteral("ТАРОЙ"),
        QStringLiteral("БОНУСЫ\tМАГАЗИНА"), QStringLiteral("СЕРТИФИКАТОМ"),
        QStringLiteral("ВЗАИМОЗАЧЕТОМ"), QStringLiteral("ЭЛ. ДЕНЬГАМИ"),
        QStringLiteral("ВАУЧЕРОМ"),
    };
    const int paymentPurposes[] = {66, 67, 68, 223, 224, 225, 226, 227, 228};
    for (int i = 0; i < payments.size(); ++i) {
        CaptionSetting &s = m_captions[paymentPurposes[i]];
        s.text = payments[i];
        s.shiftLocked = true;
    }

    m_captions[69].text = QStringLiteral("   ООО \"РОМАШКА\"   ");
    m_captions[70].text = QStringLiteral("г. Москва, ул. Лесная, д. 7");
    m_captions[71].text = QStringLiteral("ИНН 7701234567");
    m_captions[74].text = QStringLiteral("СПАСИБО ЗА ПОКУПКУ");
    m_captions[75].text = QStringLiteral("ЖДЕМ ВАС СНОВА!");
    m_captions[AccessPasswordPurpose].text = QStringLiteral("30");
    m_captions[AdministratorPasswordPurpose].text = QStringLiteral("29");
    m_captions[122].text = QStringLiteral("НДС 20%");
    m_captions[123].text = QStringLiteral("НДС 10%");
    m_captions[124].text = QStringLiteral("НДС 0%");
    m_captions[125].text = QStringLiteral("БЕЗ НДС");
}

const FpDeviceModel::ValueSetting *FpDeviceModel::valueSetting(int purpose) const
{
    return purpose >= 0 && purpose < m_values.size() ? &m_values[purpose] : nullptr;
}

FpDeviceModel::ValueSetting *FpDeviceModel::valueSetting(int purpose)
{
    return purpose >= 0 && purpose < m_values.size() ? &m_values[purpose] : nullptr;
}

const FpDeviceModel::CaptionSetting *FpDeviceModel::captionSetting(int purpose) const
{
    return purpose >= 0 && purpose < m_captions.size() ? &m_captions[purpose] : nullptr;
}

FpDeviceModel::CaptionSetting *FpDeviceModel::captionSetting(int purpose)
{
    return purpose >= 0 && purpose < m_captions.size() ? &m_captions[purpose] : nullptr;
}

int FpDeviceModel::getValue(int purpose, double *value) const
{
    const ValueSetting *s = valueSetting(purpose);
    if (!s)
        return FpResult::NoField;
    if (s->code != FpResult::Success)
        return s->code;
    *value = s->value;
    return FpResult::Success;
}

int FpDeviceModel::setValue(int purpose, double value)
{
    ValueSetting *s = valueSetting(purpose);
    if (!s)
        return FpResult::NoField;
    if (s->code != FpResult::Success)
        return s->code;
    if (s->readOnly)
        return FpResult::ReadOnly;
    if (s->shiftLocked && m_shiftOpen)
        return FpResult::ShiftOpen;
    if (!std::isfinite(value) || value < s->min || value > s->max)
        return FpResult::InvalidValue;
    if (!s->allowed.isEmpty() && !s->allowed.contains(value))
        return FpResult::InvalidValue;
    const double scaled = value * std::pow(10.0, s->decimals);
    if (std::abs(scaled - std::round(scaled)) > 1e-6)
        return FpResult::InvalidValue;
    s->value = value;
    return FpResult::Success;
}

int FpDeviceModel::getCaption(int purpose, QString *text) const
{
    const CaptionSetting *s = captionSetting(purpose);
    if (!s)
        return FpResult::NoField;
    if (s->code != FpResult::Success)
        return s->code;
    *text = s->text;
    return FpResult::Success;
}

int FpDeviceModel::setCaption(int purpose, const QString &text)
{
    CaptionSetting *s = captionSetting(purpose);
    if (!s)
        return FpResult::NoField;
    if (s->code != FpResult::Success)
        return s->code;
    if (s->readOnly)
        return FpResult::ReadOnly;
    if (s->shiftLocked && m_shiftOpen)
        return FpResult::ShiftOpen;
    if (text.size() > s->maxLength)
        return FpResult::InvalidValue;
    s->text = text;
    return FpResult::Success;
}

int FpDeviceModel::maxCaptionLength(int purpose) const
{
    const CaptionSetting *s = captionSetting(purpose);
    return s && s->code == FpResult::Success ? s->maxLength : 0;
}

double FpDeviceModel::value(int purpose) const
{
    const ValueSetting *s = valueSetting(purpose);
    return s ? s->value : 0.0;
}

void FpDeviceModel::setDeviceValue(int purpose, double v)
{
    if (ValueSetting *s = valueSetting(purpose))
        s->value = v;
}

QString FpDeviceModel::caption(int purpose) const
{
    const CaptionSetting *s = captionSetting(purpose);
    return s ? s->text : QString();
}

void FpDeviceModel::setDeviceCaption(int purpose, const QString &text)
{
    if (CaptionSetting *s = captionSetting(purpose))
        s->text = text;
}

void FpDeviceModel::setValueCode(int purpose, int code)
{
    if (ValueSetting *s = valueSetting(purpose))
        s->code = code;
}

void FpDeviceModel::setCaptionCode(int purpose, int code)
{
    if (CaptionSetting *s = captionSetting(purpose))
        s->code = code;
}

void FpDeviceModel::setCaptionReadOnly(int purpose, bool readOnly)
{
    if (CaptionSetting *s = captionSetting(purpose))
        s->readOnly = readOnly;
}

void FpDeviceModel::setMaxCaptionLength(int purpose, int length)
{
    if (CaptionSetting *s = captionSetting(purpose)) {
        s->maxLength = qMax(0, length);
        s->text.truncate(s->maxLength);
    }
}

bool FpDeviceModel::isPassword(int captionPurpose)
{
    return captionPurpose == AccessPasswordPurpose || captionPurpose == AdministratorPasswordPurpose;
}

qsizetype FpDeviceModel::pictureMemoryUsed() const
{
    qsizetype used = 0;
    for (const QStringList &picture : m_pictures) {
        for (const QString &record : picture)
            used += record.size();
    }
    return used;
}

bool FpDeviceModel::pictureMemoryHasRoom(qsizetype characters) const
{
    return pictureMemoryUsed() + m_pictureReserved + characters <= PictureMemoryCapacity;
}

bool FpDeviceModel::isValidRecord(const QString &record)
{
    if (record.isEmpty() || record.size() > MaxRecordLength)
        return false;
    for (const QChar c : record) {
        if (c.unicode() < 32)
            return false;
    }
    return true;
}

QJsonObject FpDeviceModel::toJson() const
{
    QJsonObject values;
    for (int p = 0; p < m_values.size(); ++p) {
        if (m_values[p].code == FpResult::Success)
            values.insert(QString::number(p), m_values[p].value);
    }
    // The passwords are stored only when they were changed: the file need not hold a secret the
    // device would have anyway.
    static const FpDeviceModel Defaults;
    QJsonObject captions;
    for (int p = 0; p < m_captions.size(); ++p) {
        if (m_captions[p].code != FpResult::Success)
            continue;
        if (isPassword(p) && m_captions[p].text == Defaults.m_captions[p].text)
            continue;
        captions.insert(QString::number(p), m_captions[p].text);
    }
    QJsonArray pictures;
    for (const QStringList &picture : m_pictures)
        pictures.append(QJsonArray::fromStringList(picture));
    QJsonObject state;
    state.insert(VersionKey, StateFormatVersion);
    state.insert(ValuesKey, values);
    state.insert(CaptionsKey, captions);
    state.insert(PicturesKey, pictures);
    return state;
}

bool FpDeviceModel::applyJson(const QJsonObject &state, QString *error)
{
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    const QJsonValue version = state.value(VersionKey);
    if (!version.isDouble() || version.toDouble() != StateFormatVersion)
        return fail(QStringLiteral("unsupported state format version (expected %1)").arg(StateFormatVersion));

    FpDeviceModel next = *this;
    // Reads one table of settings keyed by purpose; Store takes a purpose and its JSON value
    // and answers whether the value has the right type.
    const auto readTable = [&](const QString &key, int count, const QString &kind, const QString &typeName,
                               const auto &store) {
        const QJsonValue table = state.value(key);
        if (table.isUndefined())
            return true;
        if (!table.isObject())
            return fail(QStringLiteral("\"%1\" is not an object").arg(key));
        const QJsonObject object = table.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            int p = 0;
            if (!PurposeKey(it.key(), count, &p))
                return fail(QStringLiteral("%1 purpose \"%2\" is not one of 0..%3").arg(kind, it.key()).arg(count - 1));
            if (!store(p, it.value()))
                return fail(QStringLiteral("%1 %2 is not %3").arg(kind).arg(p).arg(typeName));
        }
        return true;
    };
    const bool tablesRead =
        readTable(ValuesKey, ValuePurposeCount, QStringLiteral("value"), QStringLiteral("a number"),
                  [&next](int p, const QJsonValue &v) {
                      next.m_values[p].value = v.toDouble();
                      return v.isDouble();
                  })
        && readTable(CaptionsKey, CaptionPurposeCount, QStringLiteral("caption"), QStringLiteral("a text"),
                     [&next](int p, const QJsonValue &v) {
                         next.m_captions[p].text = v.toString();
                         return v.isString();
                     });
    if (!tablesRead)
        return false;
    const QJsonValue pictures = state.value(PicturesKey);
    if (!pictures.isUndefined()) {
        if (!pictures.isArray())
            return fail(QStringLiteral("\"%1\" is not a list").arg(PicturesKey));
        next.m_pictures.clear();
        for (const QJsonValue &picture : pictures.toArray()) {
            if (!picture.isArray())
                return fail(QStringLiteral("picture %1 is not a list of records").arg(next.m_pictures.size() + 1));
            QStringList records;
            for (const QJsonValue &record : picture.toArray()) {
                if (!record.isString() || !isValidRecord(record.toString()))
                    return fail(QStringLiteral("picture %1 holds a record that is not a text line of 1 to %2 characters")
                                    .arg(next.m_pictures.size() + 1)
                                    .arg(MaxRecordLength));
                records.append(record.toString());
            }
            next.m_pictures.append(records);
        }
        if (next.pictureMemoryUsed() > PictureMemoryCapacity)
            return fail(QStringLiteral("the pictures take %1 characters, more than the %2 of the picture memory")
                            .arg(next.pictureMemoryUsed())
                            .arg(PictureMemoryCapacity));
    }
    *this = std::move(next);
    return true;
}
