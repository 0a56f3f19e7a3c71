<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>FpService</name>
    <message>
        <source>the file declares more than one interface</source>
        <translation>файл описывает больше одного интерфейса</translation>
    </message>
    <message>
        <source>line %1: %2</source>
        <translation>строка %1: %2</translation>
    </message>
    <message>
        <source>the file declares no interface</source>
        <translation>файл не описывает ни одного интерфейса</translation>
    </message>
    <message>
        <source>Introspect takes no arguments</source>
        <translation>Introspect не принимает аргументов</translation>
    </message>
    <message>
        <source>%1 takes at most %2 characters</source>
        <translation>%1 принимает не более %2 символов</translation>
    </message>
    <message>
        <source>the device took the write, but %1</source>
        <translation>устройство приняло запись, но %1</translation>
    </message>
    <message>
        <source>a reason takes at most %1 characters</source>
        <translation>причина — не более %1 символов</translation>
    </message>
    <message>
        <source>the device took the writes, but %1</source>
        <translation>устройство приняло записи, но %1</translation>
    </message>
    <message>
        <source>a caption takes at most %1 characters</source>
        <translation>надпись — не более %1 символов</translation>
    </message>
    <message>
        <source>one call reads at most %1 settings</source>
        <translation>один вызов читает не более %1 настроек</translation>
    </message>
    <message>
        <source>Serves an emulated model-106 fiscal printer on the session bus: object %1, interface %2.</source>
        <translation>Предоставляет на сеансовой шине эмулированный фискальный регистратор модели 106: объект %1, интерфейс %2.</translation>
    </message>
    <message>
        <source>The well-known name to take on the session bus (default: %1).</source>
        <translation>Имя, занимаемое на сеансовой шине (по умолчанию: %1).</translation>
    </message>
    <message>
        <source>The emulated device&apos;s state file, loaded at start and saved on exit (default: %1).</source>
        <translation>Файл состояния эмулированного устройства: загружается при запуске и сохраняется при выходе (по умолчанию: %1).</translation>
    </message>
    <message>
        <source>cannot watch for SIGTERM, SIGINT and SIGHUP</source>
        <translation>не удаётся следить за сигналами SIGTERM, SIGINT и SIGHUP</translation>
    </message>
    <message>
        <source>no session bus: %1</source>
        <translation>нет сеансовой шины: %1</translation>
    </message>
    <message>
        <source>cannot export %1: %2</source>
        <translation>не удаётся предоставить %1: %2</translation>
    </message>
    <message>
        <source>the name %1 is already taken on the session bus</source>
        <translation>имя %1 на сеансовой шине уже занято</translation>
    </message>
    <message>
        <source>cannot take the name %1 on the session bus: %2</source>
        <translation>не удаётся занять имя %1 на сеансовой шине: %2</translation>
    </message>
    <message>
        <source>serving %1 %2 (%3)</source>
        <translation>обслуживается %1 %2 (%3)</translation>
    </message>
    <message>
        <source>NAME</source>
        <translation>ИМЯ</translation>
    </message>
    <message>
        <source>line %1: %2 of %3 is neither &quot;always&quot; nor &quot;while-loading-a-picture&quot;</source>
        <translation>строка %1: %2 метода %3 — ни «always», ни «while-loading-a-picture»</translation>
    </message>
    <message>
        <source>the session bus is gone; saving the device and ending</source>
        <translation>сеансовой шины больше нет; устройство сохраняется, работа завершается</translation>
    </message>
    <message>
        <source>one call writes at most %1 settings</source>
        <translation>один вызов записывает не больше %1 настроек</translation>
    </message>
</context>
<context>
    <name>Xch</name>
    <message>
        <source>the driver service %1 is not reachable on the session bus: %2</source>
        <translation>служба драйвера %1 недоступна на сеансовой шине: %2</translation>
    </message>
    <message>
        <source>the device state file %1 cannot be written (%2); nothing was imported</source>
        <translation>файл состояния устройства %1 недоступен для записи (%2); ничего не загружено</translation>
    </message>
    <message>
        <source>same: %1</source>
        <translation>совпадает: %1</translation>
    </message>
    <message>
        <source>differs: device %1, file %2</source>
        <translation>отличается: в устройстве %1, в файле %2</translation>
    </message>
    <message>
        <source>not supported by the device</source>
        <translation>не поддерживается устройством</translation>
    </message>
    <message>
        <source>not in the device&apos;s range</source>
        <translation>вне диапазона устройства</translation>
    </message>
    <message>
        <source>password %1, not compared</source>
        <translation>пароль %1, не сравнивается</translation>
    </message>
    <message>
        <source>diff</source>
        <translation>сравнение</translation>
    </message>
    <message numerus="yes">
        <source>%n same</source>
        <translation>
            <numerusform>%n совпадает</numerusform>
            <numerusform>%n совпадают</numerusform>
            <numerusform>%n совпадают</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n differ</source>
        <translation>
            <numerusform>%n отличается</numerusform>
            <numerusform>%n отличаются</numerusform>
            <numerusform>%n отличаются</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n not supported</source>
        <translation>
            <numerusform>%n не поддерживается</numerusform>
            <numerusform>%n не поддерживаются</numerusform>
            <numerusform>%n не поддерживаются</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n not in range</source>
        <translation>
            <numerusform>%n вне диапазона</numerusform>
            <numerusform>%n вне диапазона</numerusform>
            <numerusform>%n вне диапазона</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message numerus="yes">
        <source>%n pictures</source>
        <translation>
            <numerusform>%n картинка</numerusform>
            <numerusform>%n картинки</numerusform>
            <numerusform>%n картинок</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n records</source>
        <translation>
            <numerusform>%n запись</numerusform>
            <numerusform>%n записи</numerusform>
            <numerusform>%n записей</numerusform>
        </translation>
    </message>
    <message>
        <source>The key is not a whole number.</source>
        <translation>Ключ не является целым числом.</translation>
    </message>
    <message>
        <source>The value is not a number: &quot;%1&quot;.</source>
        <translation>Значение не является числом: &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>File %1, section [%2], key &quot;%3&quot;:
%4</source>
        <translation>Файл %1, раздел [%2], ключ &quot;%3&quot;:
%4</translation>
    </message>
    <message>
        <source>unknown group &quot;%1&quot;; the groups are %2</source>
        <translation>неизвестная группа «%1»; группы: %2</translation>
    </message>
    <message>
        <source>export</source>
        <translation>экспорт</translation>
    </message>
    <message>
        <source>Exported %1, %2 and %3 of %4 (%5) to %6</source>
        <translation>Выгружено из %4 (%5) в %6: %1, %2 и %3</translation>
    </message>
    <message numerus="yes">
        <source>%n values</source>
        <translation>
            <numerusform>%n значение</numerusform>
            <numerusform>%n значения</numerusform>
            <numerusform>%n значений</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n captions</source>
        <translation>
            <numerusform>%n надпись</numerusform>
            <numerusform>%n надписи</numerusform>
            <numerusform>%n надписей</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n picture entries</source>
        <translation>
            <numerusform>%n запись картинок</numerusform>
            <numerusform>%n записи картинок</numerusform>
            <numerusform>%n записей картинок</numerusform>
        </translation>
    </message>
    <message>
        <source>everything</source>
        <translation>всё</translation>
    </message>
    <message>
        <source>cannot write the file %1: %2</source>
        <translation>Не удалось записать файл %1: %2</translation>
    </message>
    <message>
        <source>the folder cannot be created</source>
        <translation>не удаётся создать папку</translation>
    </message>
    <message>
        <source>dry run</source>
        <translation>пробный прогон</translation>
    </message>
    <message>
        <source>Dry run of %1 on %2: %3, %4, %5; nothing was written.</source>
        <translation>Пробная загрузка %1 в %2: %3, %4, %5; ничего не записано.</translation>
    </message>
    <message numerus="yes">
        <source>%n entries would change</source>
        <translation>
            <numerusform>%n запись изменится</numerusform>
            <numerusform>%n записи изменятся</numerusform>
            <numerusform>%n записей изменятся</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n are the same</source>
        <translation>
            <numerusform>%n совпадает</numerusform>
            <numerusform>%n совпадают</numerusform>
            <numerusform>%n совпадают</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n would be passed over</source>
        <translation>
            <numerusform>%n будет пропущена</numerusform>
            <numerusform>%n будут пропущены</numerusform>
            <numerusform>%n будут пропущены</numerusform>
        </translation>
    </message>
    <message>
        <source>backup</source>
        <translation>резервная копия</translation>
    </message>
    <message>
        <source>Backup: %1</source>
        <translation>Резервная копия: %1</translation>
    </message>
    <message>
        <source>import</source>
        <translation>загрузка</translation>
    </message>
    <message>
        <source>import stopped: %1 Entries written before it: %2.%3</source>
        <translation>загрузка прервана: %1 Записей записано до этого: %2.%3</translation>
    </message>
    <message>
        <source> The backup is %1 (import it to undo).</source>
        <translation> Резервная копия: %1 (загрузите её, чтобы отменить изменения).</translation>
    </message>
    <message>
        <source>Imported %1 into %2: %3, %4.</source>
        <translation>Загружено %1 в %2: %3, %4.</translation>
    </message>
    <message numerus="yes">
        <source>%n entries written</source>
        <translation>
            <numerusform>%n запись записана</numerusform>
            <numerusform>%n записи записаны</numerusform>
            <numerusform>%n записей записано</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n passed over</source>
        <translation>
            <numerusform>%n пропущена</numerusform>
            <numerusform>%n пропущены</numerusform>
            <numerusform>%n пропущено</numerusform>
        </translation>
    </message>
    <message>
        <source>ecr-xch: warning: %1</source>
        <translation>ecr-xch: предупреждение: %1</translation>
    </message>
    <message>
        <source>%1 in %2</source>
        <translation>%1 в %2</translation>
    </message>
    <message numerus="yes">
        <source>%n entries</source>
        <translation>
            <numerusform>%n запись</numerusform>
            <numerusform>%n записи</numerusform>
            <numerusform>%n записей</numerusform>
        </translation>
    </message>
    <message>
        <source>picture %1: %2, %3</source>
        <translation>картинка %1: %2, %3</translation>
    </message>
    <message numerus="yes">
        <source>%n characters</source>
        <translation>
            <numerusform>%n символ</numerusform>
            <numerusform>%n символа</numerusform>
            <numerusform>%n символов</numerusform>
        </translation>
    </message>
    <message>
        <source>no temporary folder for the standard stream: %1</source>
        <translation>нет временной папки для стандартного потока: %1</translation>
    </message>
    <message>
        <source>cannot keep the standard input: %1</source>
        <translation>не удаётся сохранить стандартный ввод: %1</translation>
    </message>
    <message>
        <source>cannot read the standard input: %1</source>
        <translation>не удаётся прочитать стандартный ввод: %1</translation>
    </message>
    <message>
        <source>cannot send the file to the standard output: %1</source>
        <translation>не удаётся вывести файл на стандартный вывод: %1</translation>
    </message>
    <message>
        <source>cannot write to the standard output: %1</source>
        <translation>не удаётся писать на стандартный вывод: %1</translation>
    </message>
    <message>
        <source>interrupted by %1.</source>
        <translation>прервано сигналом %1.</translation>
    </message>
    <message>
        <source>The device: state:PATH or dbus:NAME (default: the emulated device of wizard-demo).</source>
        <translation>Устройство: state:ПУТЬ или dbus:ИМЯ (по умолчанию — эмулированное устройство wizard-demo).</translation>
    </message>
    <message>
        <source>export: the groups to export, by name or number (default: everything, the pictures included).</source>
        <translation>export: выгружаемые группы, по имени или номеру (по умолчанию — всё, включая картинки).</translation>
    </message>
    <message>
        <source>import: write nothing, print what would change.</source>
        <translation>import: ничего не записывать, показать, что изменится.</translation>
    </message>
    <message>
        <source>import: save no backup of what the import changes.</source>
        <translation>import: не сохранять резервную копию того, что изменит загрузка.</translation>
    </message>
    <message>
        <source>Print one JSON document instead of text.</source>
        <translation>Вывести один документ JSON вместо текста.</translation>
    </message>
    <message>
        <source>export, import, diff or show.</source>
        <translation>export, import, diff или show.</translation>
    </message>
    <message>
        <source>The exchange file; - for the standard input or output.</source>
        <translation>Файл обмена; - — стандартный ввод или вывод.</translation>
    </message>
    <message>
        <source>no command given</source>
        <translation>не задана команда</translation>
    </message>
    <message>
        <source>unknown command &quot;%1&quot;</source>
        <translation>неизвестная команда «%1»</translation>
    </message>
    <message>
        <source>%1 takes exactly one FILE</source>
        <translation>%1 принимает ровно один ФАЙЛ</translation>
    </message>
    <message>
        <source>the FILE is empty</source>
        <translation>ФАЙЛ пуст</translation>
    </message>
    <message>
        <source>--groups belongs to export</source>
        <translation>--groups относится к export</translation>
    </message>
    <message>
        <source>show reads only the file and takes no --device</source>
        <translation>show читает только файл и не принимает --device</translation>
    </message>
    <message>
        <source>export to - writes the file to the standard output, where --json cannot go too</source>
        <translation>export в - выводит файл на стандартный вывод, и --json туда уже не поместится</translation>
    </message>
    <message>
        <source>SPEC</source>
        <translation>АДРЕС</translation>
    </message>
    <message>
        <source>LIST</source>
        <translation>СПИСОК</translation>
    </message>
    <message>
        <source>command</source>
        <translation>команда</translation>
    </message>
    <message>
        <source>FILE</source>
        <translation>ФАЙЛ</translation>
    </message>
    <message>
        <source>read-only on the device: device %1, file %2</source>
        <translation>только для чтения на устройстве: устройство %1, файл %2</translation>
    </message>
    <message>
        <source>refused by the device: device %1, file %2</source>
        <translation>устройство не принимает: устройство %1, файл %2</translation>
    </message>
    <message>
        <source>%1, %2; not taken by the device: %3, %4, %5, %6, %7</source>
        <translation>%1, %2; устройство не примет: %3, %4, %5, %6, %7</translation>
    </message>
    <message numerus="yes">
        <source>%n read-only</source>
        <translation>
            <numerusform>%n только для чтения</numerusform>
            <numerusform>%n только для чтения</numerusform>
            <numerusform>%n только для чтения</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n refused</source>
        <translation>
            <numerusform>%n не принята</numerusform>
            <numerusform>%n не приняты</numerusform>
            <numerusform>%n не приняты</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n passwords</source>
        <translation>
            <numerusform>%n пароль</numerusform>
            <numerusform>%n пароля</numerusform>
            <numerusform>%n паролей</numerusform>
        </translation>
    </message>
    <message>
        <source>The driver cannot tell without writing which settings the device keeps as they are: a read-only one shows as a difference.</source>
        <translation>Драйвер не может сказать без записи, какие настройки устройство оставит как есть: настройка только для чтения показана как отличие.</translation>
    </message>
    <message>
        <source>the standard output is closed</source>
        <translation>стандартный вывод закрыт</translation>
    </message>
    <message>
        <source>the standard input is closed</source>
        <translation>стандартный ввод закрыт</translation>
    </message>
    <message>
        <source>comparison</source>
        <translation>сравнение</translation>
    </message>
    <message>
        <source>%1 on %2: the device holds it already (%3, %4); nothing was written.</source>
        <translation>%1 в %2: устройство уже хранит это (%3, %4); ничего не записано.</translation>
    </message>
    <message>
        <source>Usage:
  ecr-xch [--device SPEC] export [--groups LIST] [--json] FILE
  ecr-xch [--device SPEC] import [--dry-run] [--only-differing] [--no-backup] [--json] FILE...
  ecr-xch [--device SPEC] diff [--json] FILE...
  ecr-xch show [--json] FILE
  ecr-xch --help | --version

Exports the device&apos;s settings to an exchange file (.xch), writes a file into the device
(saving what it changes to a backup first), compares a file with the device, or shows a
file.

SPEC is state:PATH (the emulated device kept in the state file PATH) or dbus:NAME (a
driver served on the session bus under NAME). LIST names groups, comma-separated, by
name or number: 0 Настройки (all), 1 Основные, 2 Оплата, 3 Клише/реклама.
diff exits with 0 when the device holds the file, 1 when something differs, 2 on an
error; the other commands with 0 on success and 2 on an error.
FILE - is the standard input, or for export the standard output. Several FILEs of import
and diff are taken as one, a later file&apos;s entry of a setting replacing an earlier one&apos;s
and the pictures those of the last file that has any.
</source>
        <translation>Использование:
  ecr-xch [--device АДРЕС] export [--groups СПИСОК] [--json] ФАЙЛ
  ecr-xch [--device АДРЕС] import [--dry-run] [--only-differing] [--no-backup] [--json] ФАЙЛ...
  ecr-xch [--device АДРЕС] diff [--json] ФАЙЛ...
  ecr-xch show [--json] ФАЙЛ
  ecr-xch --help | --version

Выгружает настройки устройства в файл обмена (.xch), загружает файл в устройство
(сначала сохранив то, что изменится, в резервную копию), сравнивает файл с устройством
или показывает файл.

АДРЕС — state:ПУТЬ (эмулированное устройство в файле состояния ПУТЬ) или dbus:ИМЯ
(драйвер на сеансовой шине под именем ИМЯ). СПИСОК называет группы через запятую,
по имени или номеру: 0 Настройки (все), 1 Основные, 2 Оплата, 3 Клише/реклама.
diff завершается с кодом 0, если устройство хранит файл, 1 — если что-то отличается,
2 — при ошибке; остальные команды — с 0 при успехе и 2 при ошибке.
ФАЙЛ - — стандартный ввод, а для export — стандартный вывод. Несколько ФАЙЛОВ import
и diff берутся как один: запись настройки в более позднем файле заменяет запись
в более раннем, а картинки берутся из последнего файла, где они есть.
</translation>
    </message>
    <message>
        <source>import: write only the entries the device does not hold yet, and back up only those.</source>
        <translation>import: записать только те записи, которых устройство ещё не хранит, и только их сохранить в резервную копию.</translation>
    </message>
    <message>
        <source>FILE...</source>
        <translation>ФАЙЛ...</translation>
    </message>
    <message>
        <source>%1 takes one FILE or more</source>
        <translation>%1 принимает один ФАЙЛ или больше</translation>
    </message>
    <message>
        <source>the standard input (-) can be read only once</source>
        <translation>стандартный ввод (-) можно прочитать только один раз</translation>
    </message>
    <message>
        <source>--dry-run, --only-differing and --no-backup belong to import</source>
        <translation>--dry-run, --only-differing и --no-backup относятся к import</translation>
    </message>
    <message>
        <source>%1: caption %2 holds the character DEL together with characters that Windows-1251 lacks, which no exchange file can carry at once</source>
        <translation>%1: надпись %2 содержит символ DEL вместе с символами, которых нет в Windows-1251, а их вместе не несёт ни один файл обмена</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>это папка</translation>
    </message>
    <message>
        <source>it is not a plain file</source>
        <translation>это не обычный файл</translation>
    </message>
    <message>
        <source>the file name is not UTF-8</source>
        <translation>имя файла не в UTF-8</translation>
    </message>
    <message>
        <source>no file can be made in its folder: %1</source>
        <translation>в его папке нельзя создать файл: %1</translation>
    </message>
    <message>
        <source>no temporary file can be made in its folder</source>
        <translation>в его папке нельзя создать временный файл</translation>
    </message>
</context>
</TS>
