<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>Demo</name>
    <message>
        <source>Show the dialog in the palette NAME: &quot;dark&quot;, with the Fusion style (default: the platform&apos;s palette).</source>
        <translation>Показать диалог в палитре ИМЯ: «dark» — тёмная, со стилем Fusion (по умолчанию — палитра платформы).</translation>
    </message>
    <message>
        <source>NAME</source>
        <translation>ИМЯ</translation>
    </message>
    <message>
        <source>--palette knows &quot;dark&quot; only, not &quot;%1&quot;.</source>
        <translation>--palette знает только «dark», а не «%1».</translation>
    </message>
    <message>
        <source>Opens the equipment-parameters dialog on an emulated model-106 fiscal printer.</source>
        <translation>Открывает диалог параметров оборудования на эмулированном фискальном регистраторе модели 106.</translation>
    </message>
    <message>
        <source>Open the dialog in view-only mode.</source>
        <translation>Открыть диалог в режиме только для просмотра.</translation>
    </message>
    <message>
        <source>The emulated device&apos;s state file (default: %1).</source>
        <translation>Файл состояния эмулированного устройства (по умолчанию: %1).</translation>
    </message>
    <message>
        <source>The device: state:FILE, the emulated device in this program with its state file (as --state), or dbus:NAME, the device service (fpemulator-service) with that name on the session bus.</source>
        <translation>Устройство: state:ФАЙЛ — эмулированное устройство в этой программе с его файлом состояния (как --state), или dbus:ИМЯ — служба устройства (fpemulator-service) с этим именем на сеансовой шине.</translation>
    </message>
    <message>
        <source>Render the dialog offscreen to a PNG file and exit.</source>
        <translation>Отрисовать диалог вне экрана в файл PNG и выйти.</translation>
    </message>
    <message>
        <source>Switch to tab N once the dialog shows (1 Основные, 2 Оплата, 3 Клише/реклама).</source>
        <translation>Перейти на вкладку N, когда диалог откроется (1 Основные, 2 Оплата, 3 Клише/реклама).</translation>
    </message>
    <message>
        <source>The device refuses to change the names of payment methods 1 to 4.</source>
        <translation>Устройство отказывается менять названия видов оплаты с 1 по 4.</translation>
    </message>
    <message>
        <source>The emulated device answers &quot;no link&quot; whenever the setting is read: V&lt;n&gt; for value purpose n, C&lt;n&gt; for caption purpose n (V60 is the line spacing on Основные).</source>
        <translation>Эмулированное устройство отвечает «нет связи» на каждое чтение настройки: V&lt;n&gt; — значение с назначением n, C&lt;n&gt; — надпись с назначением n (V60 — межстрочный интервал на вкладке Основные).</translation>
    </message>
    <message>
        <source>For scripts: press &quot;Экспорт&quot; once the dialog shows (and its tab is read); --screenshot then renders the tree of the groups to export instead of the dialog.</source>
        <translation>Для сценариев: нажать «Экспорт», когда диалог откроется (и его вкладка прочитана); --screenshot тогда отрисовывает дерево выгружаемых групп вместо диалога.</translation>
    </message>
    <message>
        <source>For scripts: press &quot;Импорт&quot; once the dialog shows (and its tab is read) and answer its file dialog with FILE; --screenshot then renders the message the import ends with, or the dialog when there is none.</source>
        <translation>Для сценариев: нажать «Импорт», когда диалог откроется (и его вкладка прочитана), и ответить в его диалоге выбора файла ФАЙЛОМ; --screenshot тогда отрисовывает сообщение, которым закончится загрузка, или диалог, если сообщения нет.</translation>
    </message>
    <message>
        <source>With --screenshot, draw the window&apos;s title bar above the picture, as a window frame would show it.</source>
        <translation>С --screenshot нарисовать над картинкой заголовок окна, как его показала бы рамка окна.</translation>
    </message>
    <message>
        <source>--read-error needs a setting such as V60 or C66, not &quot;%1&quot;.</source>
        <translation>--read-error требует настройки вида V60 или C66, а не «%1».</translation>
    </message>
    <message>
        <source>--state and --device both choose the device; give one of them.</source>
        <translation>--state и --device оба выбирают устройство; укажите что-то одно.</translation>
    </message>
    <message>
        <source>--link-baud, --read-only-names and --read-error set up the emulated device in this program, not a device service.</source>
        <translation>--link-baud, --read-only-names и --read-error настраивают эмулированное устройство в этой программе, а не службу устройства.</translation>
    </message>
    <message>
        <source>--tab needs 1, 2 or 3, not &quot;%1&quot;.</source>
        <translation>--tab требует 1, 2 или 3, а не «%1».</translation>
    </message>
    <message>
        <source>--import needs an existing file, not &quot;%1&quot;.</source>
        <translation>--import требует существующего файла, а не «%1».</translation>
    </message>
    <message>
        <source>--export-tree and --import press different buttons; give one of them.</source>
        <translation>--export-tree и --import нажимают разные кнопки; укажите что-то одно.</translation>
    </message>
    <message>
        <source>wizard-demo: the dialog says: %1</source>
        <translation>wizard-demo: диалог сообщает: %1</translation>
    </message>
    <message>
        <source>the file dialog did not take %1</source>
        <translation>диалог выбора файла не принял %1</translation>
    </message>
    <message>
        <source>the file dialog did not take %1: %2</source>
        <translation>диалог выбора файла не принял %1: %2</translation>
    </message>
    <message>
        <source>wizard-demo: screenshot of &quot;%1&quot; written to %2</source>
        <translation>wizard-demo: снимок «%1» записан в %2</translation>
    </message>
    <message>
        <source>cannot write the screenshot to %1: %2</source>
        <translation>не удалось записать снимок в %1: %2</translation>
    </message>
    <message>
        <source>cannot encode the picture</source>
        <translation>не удалось закодировать картинку</translation>
    </message>
    <message>
        <source>wizard-demo: no session bus: %1</source>
        <translation>wizard-demo: нет сеансовой шины: %1</translation>
    </message>
    <message>
        <source>wizard-demo: no device service %1 on the session bus: %2</source>
        <translation>wizard-demo: на сеансовой шине нет службы устройства %1: %2</translation>
    </message>
    <message>
        <source>wizard-demo: there is no display here; use --screenshot FILE to render the dialog to a PNG instead.</source>
        <translation>wizard-demo: здесь нет дисплея; укажите --screenshot ФАЙЛ, чтобы отрисовать диалог в PNG.</translation>
    </message>
    <message>
        <source>wizard-demo: cannot load WizardShow from the dialog library: %1</source>
        <translation>wizard-demo: не удалось загрузить WizardShow из библиотеки диалога: %1</translation>
    </message>
    <message>
        <source>FILE</source>
        <translation>ФАЙЛ</translation>
    </message>
    <message>
        <source>DEVICE</source>
        <translation>УСТРОЙСТВО</translation>
    </message>
    <message>
        <source>N</source>
        <translation>N</translation>
    </message>
    <message>
        <source>SETTING</source>
        <translation>НАСТРОЙКА</translation>
    </message>
</context>
</TS>
