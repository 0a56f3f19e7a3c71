/*
 * Serves one emulated device to many D-Bus clients through a single virtual object.
 * handleMessage() answers at once what needs no exchange with the device, unless earlier calls of
 * that client wait; the rest is queued in the client's session. serveTurn() works the queues off
 * in turn, one step of one client at a time, so that a long batch does not hold up the others. The
 * sessions have emulators of their own on the shared device. One claim, held by one client, locks
 * out the writes of others, and m_unsaved tells, across all clients, of writes not yet saved.
 */
#include "FpBusDevice.h"

#include "FiscalPrinterBus.h"
#include "FpEmulator.h"
#include "ProgramOutput.h"
#include "ServiceText.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QMetaMethod>

#include <algorithm>
#include <cstdio>

namespace {

constexpr QLatin1StringView IntrospectableInterface("org.freedesktop.DBus.Introspectable");
constexpr QLatin1StringView PropertiesInterface("org.freedesktop.DBus.Properties");
constexpr QLatin1StringView PeerInterface("org.freedesktop.DBus.Peer");

// The members served apart from the emulator's own, as the interface file names them.
namespace Contract = FiscalPrinterBus::Methods;

constexpr QLatin1StringView memberName(const FiscalPrinterBus::Method &method)
{
    return QLatin1StringView(method.Name);
}

// Whether the call is that method with the arguments the file gives it.
bool isCallOf(const QDBusMessage &message, const FiscalPrinterBus::Method &method)
{
    // Both have to match, so advance() can take a batch call's arguments without testing them. A
    // batch call with the right name but other arguments is not treated as a batch and goes on to
    // call(), where methodCall() answers InvalidArgs.
    return message.member() == memberName(method) && message.signature() == QLatin1StringView(method.In);
}

// Whether a value passed over the bus is of the one type the contract gives.
bool HasType(const QVariant &Value, const QString &Type)
{
    // The types must match exactly, without conversion: an int sent for a property of type "d" is
    // refused. A type other than these four matches nothing, so such a property could not be set.
    if (Type == QLatin1String("i"))
        return Value.metaType() == QMetaType::fromType<int>();
    if (Type == QLatin1String("d"))
        return Value.metaType() == QMetaType::fromType<double>();
    if (Type == QLatin1String("b"))
        return Value.metaType() == QMetaType::fromType<bool>();
    if (Type == QLatin1String("s"))
        return Value.metaType() == QMetaType::fromType<QString>();
    return false;
}

// A value's type as the bus writes it; a list or a structure arrives as an argument still to be
// demarshalled, which knows its own.
QString Signature(const QVariant &Value)
{
    if (Value.metaType() == QMetaType::fromType<QDBusArgument>())
        return qvariant_cast<QDBusArgument>(Value).currentSignature();
    const char *Type = QDBusMetaType::typeToSignature(Value.metaType());
    return Type ? QString::fromLatin1(Type) : QString::fromLatin1(Value.metaType().name());
}

} // namespace

// The device is kept by reference and has to outlive this object. save is called when writes have
// to be kept; on failure it returns false and leaves its reason in the text it is given.
FpBusDevice::FpBusDevice(FpEmulator &device, Saver save, const QDBusConnection &bus, QObject *parent)
    : QDBusVirtualObject(parent)
    , m_device(device)
    , m_save(std::move(save))
    , m_bus(bus)
{
    // The batch calls answer lists of numbers.
    qDBusRegisterMetaType<QList<int>>();
    qDBusRegisterMetaType<QList<double>>();
    // Every departure from now on, before any client can know the object: the bus tells them in
    // the order they happen among the calls, so a call of a client that has left is never served
    // as if it were there (a watch added at a client's first call would miss one gone already).
    m_bus.connect(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                  QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameOwnerChanged"), this,
                  SLOT(nameOwnerChanged(QString, QString, QString)));
    // The bus library's own word that the connection has closed (the bus ended, or dropped us).
    m_bus.connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"), QStringLiteral("org.freedesktop.DBus.Local"),
                  QStringLiteral("Disconnected"), this, SIGNAL(busLost()));
}

FpBusDevice::~FpBusDevice() = default;

QString FpBusDevice::busyError()
{
    return QString::fromLatin1(FiscalPrinterBus::Errors::Busy);
}

QString FpBusDevice::tooLargeError()
{
    return QString::fromLatin1(FiscalPrinterBus::Errors::TooLarge);
}

QString FpBusDevice::notSavedError()
{
    return QString::fromLatin1(FiscalPrinterBus::Errors::NotSaved);
}

QString FpBusDevice::introspect(const QString &path) const
{
    Q_UNUSED(path)
    return m_contract.introspection();
}

// True means the call has been taken, even if its answer is still to come from serveTurn();
// messages that are not method calls are left to Qt.
bool FpBusDevice::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    Q_UNUSED(connection)
    if (message.type() != QDBusMessage::MethodCallMessage)
        return false;
    // D-Bus lets a call leave out its interface, and Introspect is then known by its member alone.
    // It is answered before session() is reached, so a client that only looks gets no emulator.
    const bool introspecting = message.interface() == IntrospectableInterface
                               || (message.interface().isEmpty() && message.member() == QLatin1String("Introspect"));
    if (introspecting) {
        answer(message, introspection(message));
        return true;
    }
    if (message.interface() == PeerInterface) {
        answer(message, message.member() == QLatin1String("Ping")
                            ? message.createReply()
                            : message.createReply(QString::fromLatin1(QDBusConnection::localMachineId())));
        return true;
    }
    // A client is known by its connection from its first call on.
    const QString client = message.service();
    Session &known = session(client);
    // A call that needs no link still waits when earlier ones of its client do, to keep their
    // order: a Get sent right after a WriteValue is answered after the write.
    if (known.jobs.empty() && !usesLink(message)) {
        answer(message, call(message, *known.emulator));
        return true;
    }
    Job job;
    job.message = message;
    known.jobs.push_back(std::move(job));
    // A client with waiting jobs stands either once in m_turns or in m_lastServed. Its first job
    // enters it; entering it again for later ones would give it more than one turn a round.
    if (known.jobs.size() == 1)
        m_turns.push_back(client);
    scheduleTurn();
    return true;
}

// Does one turn of a batch write and returns the reply once the batch has ended, or nothing while
// entries are left. The state between turns lives in the job: purposes is unset until the first
// turn has read the arguments, and the number of codes is the index of the next entry.
std::optional<QDBusMessage> FpBusDevice::advanceWrites(Job &job, FpEmulator &client)
{
    const QDBusMessage &message = job.message;
    const bool values = message.member() == memberName(Contract::WriteValues);
    if (!job.purposes) {
        const QList<QVariant> arguments = message.arguments();
        job.purposes = qdbus_cast<QList<int>>(arguments.at(0));
        if (values)
            job.valuesIn = qdbus_cast<QList<double>>(arguments.at(1));
        else
            job.textsIn = qdbus_cast<QStringList>(arguments.at(1));
        const qsizetype given = values ? job.valuesIn.size() : job.textsIn.size();
        if (given != job.purposes->size())
            return message.createErrorReply(QDBusError::InvalidArgs,
                                            QStringLiteral("%1 takes as many purposes as %2").arg(message.member(),
                                                                                                  values ? QStringLiteral("values") : QStringLiteral("texts")));
        if (job.purposes->size() > MaxBatch)
            return message.createErrorReply(tooLargeError(), FpService::tr("one call writes at most %1 settings").arg(MaxBatch));
        // All captions are measured before the first is written, so a batch refused for a long
        // text has changed nothing.
        for (const QString &text : std::as_const(job.textsIn)) {
            if (text.size() > MaxTextLength)
                return message.createErrorReply(tooLargeError(), FpService::tr("a caption takes at most %1 characters").arg(MaxTextLength));
        }
    }
    // Refused at any of its turns once another holds the claim: what was written stays, and is
    // kept before the refusal is told.
    if (std::optional<QDBusMessage> refused = refusal(message)) {
        // The reply is taken up by the refusal, so a failed save goes to the error output;
        // m_unsaved stays set and a later save tries again.
        QString error;
        if (m_unsaved && !save(&error))
            ProgramOutput::printLine(stderr, QStringLiteral("fpemulator-service: ") + error);
        return refused;
    }
    const qsizetype next = job.codes.size();
    const bool stopped = next > 0 && job.codes.constLast() != 0;
    // One entry a turn, ending at the first code that is not 0. With three purposes and the codes
    // 0 and 5, the first turn returns nothing, the second replies with [0, 5], and the third entry
    // is not written. An empty batch writes nothing and goes straight on to the reply.
    if (next < job.purposes->size() && !stopped) {
        const int purpose = job.purposes->at(next);
        job.codes << (values ? client.writeValue(purpose, job.valuesIn.at(next)) : client.writeCaption(purpose, job.textsIn.at(next)));
        // Set at each write and not only at the end, so that a refusal at a later turn knows there
        // is something to save.
        m_unsaved = true;
        if (job.codes.size() < job.purposes->size() && job.codes.constLast() == 0)
            return std::nullopt;
    }
    if (std::optional<QDBusMessage> notSaved = written(message))
        return notSaved;
    return message.createReply(QVariant::fromValue(job.codes));
}

void FpBusDevice::answer(const QDBusMessage &message, const QDBusMessage &reply)
{
    if (message.isReplyRequired())
        m_bus.send(reply);
}

// Decides what has to queue. A method the contract does not know counts as needing no link, since
// its answer is only an error; Claim and Release do not go to the emulator.
bool FpBusDevice::usesLink(const QDBusMessage &message) const
{
    if (message.interface() == PropertiesInterface)
        return false;
    const QString member = message.member();
    return m_contract.methods().contains(member) && member != memberName(Contract::Claim) && member != memberName(Contract::Release);
}

void FpBusDevice::scheduleTurn()
{
    // m_turnScheduled keeps it to one pending serveTurn(), however many calls come in.
    // m_lastServed counts as work too: its client has jobs left but is not yet back in m_turns.
    if (m_turnScheduled || (m_turns.empty() && !m_lastServed))
        return;
    m_turnScheduled = true;
    // After the calls that came meanwhile, so that a newcomer takes its turn among the others.
    QMetaObject::invokeMethod(this, &FpBusDevice::serveTurn, Qt::QueuedConnection);
}

// Say client A has a batch of three and is served first, so it becomes m_lastServed. If client B
// calls before the next turn, m_turns holds B; A is put behind it, and B is served before A's
// second entry.
void FpBusDevice::serveTurn()
{
    m_turnScheduled = false;
    // The client served last goes behind those whose calls came while it was served.
    if (m_lastServed) {
        if (m_sessions.contains(*m_lastServed))
            m_turns.push_back(*m_lastServed);
        m_lastServed.reset();
    }
    if (m_turns.empty())
        return;
    const QString client = m_turns.front();
    m_turns.pop_front();
    const auto found = m_sessions.find(client);
    if (found == m_sessions.end())
        return;
    Session &served = *found;
    // Without a reply the job stays at the front and goes on at the client's next turn.
    if (std::optional<QDBusMessage> reply = advance(served.jobs.front(), *served.emulator)) {
        answer(served.jobs.front().message, *reply);
        served.jobs.pop_front();
        // What it sent after the call that needs no exchange follows at once, in its order.
        while (!served.jobs.empty() && !usesLink(served.jobs.front().message)) {
            answer(served.jobs.front().message, call(served.jobs.front().message, *served.emulator));
            served.jobs.pop_front();
        }
    }
    // A client whose queue has run empty drops out of the round; handleMessage() enters it again
    // with its next queued call.
    if (!served.jobs.empty())
        m_lastServed = client;
    scheduleTurn();
}

// Gives a job one turn; nothing returned means it needs another. Only the four batch calls can
// take several, the others finish in call().
std::optional<QDBusMessage> FpBusDevice::advance(Job &job, FpEmulator &client)
{
    const QDBusMessage &message = job.message;
    if (message.interface() == PropertiesInterface)
        return call(message, client);
    if (isCallOf(message, Contract::WriteValues) || isCallOf(message, Contract::WriteCaptions))
        return advanceWrites(job, client);
    const bool readsValues = isCallOf(message, Contract::ReadValues);
    if (!readsValues && !isCallOf(message, Contract::ReadCaptions))
        return call(message, client);
    if (!job.purposes) {
        job.purposes = qdbus_cast<QList<int>>(message.arguments().at(0));
        if (job.purposes->size() > MaxBatch)
            return message.createErrorReply(tooLargeError(), FpService::tr("one call reads at most %1 settings").arg(MaxBatch));
    }
    // One setting a turn: one exchange with the device.
    const qsizetype next = job.codes.size();
    // Unlike a batch write, a batch read goes on after a code other than 0. The value, or the text
    // and its length, is added whatever the code, so the lists stay equally long and the entries
    // at one index belong together.
    if (next < job.purposes->size()) {
        const int purpose = job.purposes->at(next);
        if (readsValues) {
            double value = 0;
            job.codes << client.readValue(purpose, &value);
            job.values << value;
        } else {
            QString text;
            int maxLength = 0;
            job.codes << client.readCaption(purpose, &text, &maxLength);
            job.texts << text;
            job.lengths << maxLength;
        }
    }
    // Three purposes take three turns, with the reply in the third; an empty list is answered in
    // the first.
    if (job.codes.size() < job.purposes->size())
        return std::nullopt;
    if (readsValues)
        return message.createReply({QVariant::fromValue(job.codes), QVariant::fromValue(job.values)});
    return message.createReply({QVariant::fromValue(job.codes), job.texts, QVariant::fromValue(job.lengths)});
}

QDBusMessage FpBusDevice::introspection(const QDBusMessage &message) const
{
    if (!message.signature().isEmpty())
        return message.createErrorReply(QDBusError::InvalidArgs, FpService::tr("Introspect takes no arguments"));
    return message.createReply(m_contract.introspection());
}

// Finds the client's session or makes it. The new emulator works on the same shared device as
// m_device; the baud rate and the device time are copied as they are at this moment. It is a child
// of this object, so the emulators of clients still connected at the end are deleted with it.
FpBusDevice::Session &FpBusDevice::session(const QString &client)
{
    const auto known = m_sessions.find(client);
    if (known != m_sessions.end())
        return *known;
    auto *emulator = new FpEmulator(m_device.sharedDevice(), this);
    emulator->setTracing(false);
    emulator->setLinkBaud(m_device.linkBaud());
    emulator->setDeviceTime(m_device.fixedDeviceTime());
    return *m_sessions.insert(client, Session{emulator, {}});
}

// The signal comes for every name on the bus, so those without a session are passed over. An empty
// newOwner means the name has no owner any more.
void FpBusDevice::nameOwnerChanged(const QString &name, const QString &oldOwner, const QString &newOwner)
{
    Q_UNUSED(oldOwner)
    // A client is its unique name, which goes only with its connection.
    if (newOwner.isEmpty() && m_sessions.contains(name))
        clientLeft(name);
}

void FpBusDevice::clientLeft(const QString &client)
{
    // Its calls still waiting go with it: nobody is there to take their answers.
    delete m_sessions.take(client).emulator;
    // The client has to leave the turn order too, or serveTurn() would look for a session that is
    // gone.
    m_turns.erase(std::remove(m_turns.begin(), m_turns.end(), client), m_turns.end());
    if (m_lastServed == client)
        m_lastServed.reset();
    if (m_claim.holder != client)
        return;
    // Whatever its holder wrote stays; the claim goes with it.
    m_claim = Claim();
    QString error;
    // Writes under the claim were left unsaved for release() to keep, and that call will not come
    // now. With the client gone, a failure can only be printed.
    if (m_unsaved && !save(&error))
        ProgramOutput::printLine(stderr, QStringLiteral("fpemulator-service: ") + error);
}

// The mark goes only when saving worked; after a failure the next save still takes in these
// writes.
bool FpBusDevice::save(QString *error)
{
    if (!m_save(error))
        return false;
    m_unsaved = false;
    return true;
}

QDBusMessage FpBusDevice::call(const QDBusMessage &message, FpEmulator &client)
{
    if (message.interface() == PropertiesInterface)
        return propertyCall(message, client);
    if (!message.interface().isEmpty() && message.interface() != m_contract.interfaceName())
        return message.createErrorReply(QDBusError::UnknownInterface,
                                        QStringLiteral("no interface %1 here").arg(message.interface()));
    return methodCall(message, client);
}

QVariant FpBusDevice::property(const QString &name, FpEmulator &client) const
{
    // The claim is common to all clients and lives here, not in an emulator, so its property is
    // answered from m_claim. An empty text means no claim, or one made without a reason.
    if (name == QLatin1StringView(FiscalPrinterBus::Properties::ClaimedFor.Name))
        return m_claim.holder.isEmpty() ? QString() : m_claim.reason;
    return client.property(name.toLatin1().constData());
}

QDBusMessage FpBusDevice::propertyCall(const QDBusMessage &message, FpEmulator &client)
{
    const QString member = message.member();
    const QList<QVariant> arguments = message.arguments();
    // Serves two checks: an empty string marks an unknown member, and comparing the signature with
    // it makes sure that the arguments read below are there.
    const QString expected = member == QLatin1String("Get")      ? QStringLiteral("ss")
                             : member == QLatin1String("Set")    ? QStringLiteral("ssv")
                             : member == QLatin1String("GetAll") ? QStringLiteral("s")
                                                                 : QString();
    if (expected.isEmpty())
        return message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("no method %1 of %2").arg(member, PropertiesInterface));
    if (message.signature() != expected)
        return message.createErrorReply(QDBusError::InvalidArgs,
                                        QStringLiteral("%1 takes (%2), not (%3)").arg(member, expected, message.signature()));
    const QString interface = arguments.at(0).toString();
    if (interface != m_contract.interfaceName() && !(interface.isEmpty() && member == QLatin1String("GetAll")))
        return message.createErrorReply(QDBusError::UnknownInterface, QStringLiteral("no interface %1 here").arg(interface));

    if (member == QLatin1String("GetAll")) {
        QVariantMap all;
        for (auto it = m_contract.properties().cbegin(); it != m_contract.properties().cend(); ++it)
            all.insert(it.key(), property(it.key(), client));
        return message.createReply(QVariant::fromValue(all));
    }
    const QString name = arguments.at(1).toString();
    const auto found = m_contract.properties().constFind(name);
    if (found == m_contract.properties().cend())
        return message.createErrorReply(QDBusError::UnknownProperty, QStringLiteral("no property %1").arg(name));
    if (member == QLatin1String("Get"))
        return message.createReply(QVariant::fromValue(QDBusVariant(property(name, client))));

    if (!found->writable)
        return message.createErrorReply(QDBusError::PropertyReadOnly, QStringLiteral("%1 is read-only").arg(name));
    const QVariant value = qvariant_cast<QDBusVariant>(arguments.at(2)).variant();
    if (!HasType(value, found->type))
        return message.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("%1 takes the type \"%2\", not \"%3\"")
                                                                     .arg(name, found->type, Signature(value)));
    if (value.metaType() == QMetaType::fromType<QString>() && value.toString().size() > MaxTextLength)
        return message.createErrorReply(tooLargeError(), FpService::tr("%1 takes at most %2 characters").arg(name).arg(MaxTextLength));
    // Goes into the caller's own emulator. Neither refusal() nor written() takes part, so setting
    // a property is not held back by a claim and starts no save.
    client.setProperty(name.toLatin1().constData(), value);
    return message.createReply();
}

bool FpBusDevice::writes(const QString &member, const FpEmulator &client) const
{
    const auto found = m_contract.methods().constFind(member);
    if (found == m_contract.methods().cend())
        return false;
    switch (found->changes) {
    case FpBusContract::Change::Never:
        return false;
    case FpBusContract::Change::Always:
        return true;
    case FpBusContract::Change::WhileLoadingPicture:
        return client.loadingPicture();
    }
    return false;
}

// Nothing returned means the write may go on: no claim is held, or the caller holds it.
std::optional<QDBusMessage> FpBusDevice::refusal(const QDBusMessage &message) const
{
    if (m_claim.holder.isEmpty() || m_claim.holder == message.service())
        return std::nullopt;
    return message.createErrorReply(busyError(), m_claim.reason);
}

// Called after a write to have it kept. Claim, three WriteValue calls and Release lead to one
// save, in release(); without the claim there are three. If saving fails, the caller gets an error
// although the device has taken the write, and m_unsaved stays set.
std::optional<QDBusMessage> FpBusDevice::written(const QDBusMessage &message)
{
    m_unsaved = true;
    if (m_claim.holder == message.service())
        return std::nullopt; // kept when the claim is released
    QString error;
    if (save(&error))
        return std::nullopt;
    return message.createErrorReply(notSavedError(), FpService::tr("the device took the write, but %1").arg(error));
}

QDBusMessage FpBusDevice::claim(const QDBusMessage &message)
{
    const QString reason = message.arguments().at(0).toString();
    if (reason.size() > MaxTextLength)
        return message.createErrorReply(tooLargeError(), FpService::tr("a reason takes at most %1 characters").arg(MaxTextLength));
    // Claims nest: after two by the same client depth is 2, and the claim is free again after two
    // releases. The reason of the first stays; that of the second is dropped.
    if (m_claim.holder.isEmpty())
        m_claim = {message.service(), reason, 0};
    else if (m_claim.holder != message.service())
        return message.createErrorReply(busyError(), m_claim.reason);
    ++m_claim.depth;
    return message.createReply();
}

QDBusMessage FpBusDevice::release(const QDBusMessage &message)
{
    // A release by anyone but the holder gets a plain reply and changes nothing; the order of the
    // two conditions keeps it from counting depth down.
    if (m_claim.holder != message.service() || --m_claim.depth > 0)
        return message.createReply();
    // Given up before the save, so the claim is free even when saving fails and the caller gets an
    // error.
    m_claim = Claim();
    QString error;
    if (m_unsaved && !save(&error))
        return message.createErrorReply(notSavedError(), FpService::tr("the device took the writes, but %1").arg(error));
    return message.createReply();
}

QDBusMessage FpBusDevice::methodCall(const QDBusMessage &message, FpEmulator &client)
{
    const QString member = message.member();
    const auto found = m_contract.methods().constFind(member);
    if (found == m_contract.methods().cend())
        return message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("no method %1").arg(member));
    // Past this check the arguments have the number and the types the contract gives, so the
    // branches below use them without further tests.
    if (message.signature() != found->inSignature)
        return message.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("%1 takes (%2), not (%3)")
                                                                     .arg(member, found->inSignature, message.signature()));
    if (member == memberName(Contract::Claim))
        return claim(message);
    if (member == memberName(Contract::Release))
        return release(message);

    // Asked once, before the call, and used again after it, so the refusal and the save rest on
    // the same answer even if the call changes what loadingPicture() says.
    const bool writing = writes(member, client);
    if (writing) {
        if (std::optional<QDBusMessage> refused = refusal(message))
            return *refused;
    }
    const QList<QVariant> arguments = message.arguments();
    QDBusMessage reply;
    if (member == memberName(Contract::ReadValue)) {
        double value = 0;
        const int code = client.readValue(arguments.at(0).toInt(), &value);
        reply = message.createReply({code, value});
    } else if (member == memberName(Contract::WriteValue)) {
        reply = message.createReply(client.writeValue(arguments.at(0).toInt(), arguments.at(1).toDouble()));
    } else if (member == memberName(Contract::ReadCaption)) {
        QString text;
        int maxLength = 0;
        const int code = client.readCaption(arguments.at(0).toInt(), &text, &maxLength);
        reply = message.createReply({code, text, maxLength});
    } else if (member == memberName(Contract::WriteCaption)) {
        const QString text = arguments.at(1).toString();
        if (text.size() > MaxTextLength)
            return message.createErrorReply(tooLargeError(), FpService::tr("a caption takes at most %1 characters").arg(MaxTextLength));
        reply = message.createReply(client.writeCaption(arguments.at(0).toInt(), text));
    } else {
        // A driver method: no arguments, the result code.
        int code = 0;
        // The method is found by its name in the emulator's meta-object and has to be invokable
        // there with an int result; a name known only to the contract ends as UnknownMethod. The
        // direct connection runs it at once, so the code is there when invokeMethod() returns.
        if (!QMetaObject::invokeMethod(&client, member.toLatin1().constData(), Qt::DirectConnection, Q_RETURN_ARG(int, code)))
            return message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("no method %1").arg(member));
        reply = message.createReply(code);
    }
    // Saved whatever code the emulator gave; when saving fails, the error takes the place of the
    // reply with its code.
    if (writing) {
        if (std::optional<QDBusMessage> notSaved = written(message))
            return *notSaved;
    }
    return reply;
}
