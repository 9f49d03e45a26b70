<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Application</name>
    <message>
        <source>Up to the folder containing this one</source>
        <translation>Zum übergeordneten Ordner</translation>
    </message>
    <message>
        <source>Add this folder to the favourites</source>
        <translation>Diesen Ordner zu den Favoriten hinzufügen</translation>
    </message>
    <message>
        <source>Show or hide the side bar</source>
        <translation>Seitenleiste ein- oder ausblenden</translation>
    </message>
</context>
<context>
    <name>BackHeader</name>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Goes back to the previous page.</source>
        <translation>Zurück zur vorigen Seite.</translation>
    </message>
</context>
<context>
    <name>DeviceButton</name>
    <message>
        <source>Unavailable until the device is plugged in.</source>
        <translation>Nicht verfügbar, solange das Gerät nicht angeschlossen ist.</translation>
    </message>
</context>
<context>
    <name>DevicePicture</name>
    <message>
        <source>Firmware Version: %1</source>
        <translation>Firmware-Version: %1</translation>
    </message>
    <message>
        <source>Firmware Version: Unknown</source>
        <translation>Firmware-Version: unbekannt</translation>
    </message>
</context>
<context>
    <name>DeviceTexts</name>
    <message>
        <source>Receiver, not connected</source>
        <translation>Empfänger, nicht angeschlossen</translation>
    </message>
    <message>
        <source>Headset, not connected</source>
        <translation>Headset, nicht angeschlossen</translation>
    </message>
    <message>
        <source>Receiver, %1 connected</source>
        <translation>Empfänger, %1 angeschlossen</translation>
    </message>
    <message>
        <source>Headset, %1 connected</source>
        <translation>Headsets, %1 angeschlossen</translation>
    </message>
    <message>
        <source>Receiver, in update mode</source>
        <translation>Empfänger, im Update-Modus</translation>
    </message>
    <message>
        <source>Headset, in update mode</source>
        <translation>Headset, im Update-Modus</translation>
    </message>
    <message>
        <source>Receiver, connected</source>
        <translation>Empfänger, angeschlossen</translation>
    </message>
    <message>
        <source>Headset, connected</source>
        <translation>Headset, angeschlossen</translation>
    </message>
    <message>
        <source>Receiver, firmware %1, update %2 available</source>
        <translation>Empfänger, Firmware %1, Update auf %2 verfügbar</translation>
    </message>
    <message>
        <source>Headset, firmware %1, update %2 available</source>
        <translation>Headset, Firmware %1, Update auf %2 verfügbar</translation>
    </message>
    <message>
        <source>Receiver, firmware %1, up to date</source>
        <translation>Empfänger, Firmware %1, auf dem neuesten Stand</translation>
    </message>
    <message>
        <source>Headset, firmware %1, up to date</source>
        <translation>Headset, Firmware %1, auf dem neuesten Stand</translation>
    </message>
</context>
<context>
    <name>DfuSession</name>
    <message>
        <source>The transfer succeeded.</source>
        <translation>Die Übertragung war erfolgreich.</translation>
    </message>
    <message>
        <source>The device was not connected for the transfer.</source>
        <translation>Das Gerät war für die Übertragung nicht verbunden.</translation>
    </message>
    <message>
        <source>Another transfer was still connected.</source>
        <translation>Eine andere Übertragung war noch mit dem Gerät verbunden.</translation>
    </message>
    <message>
        <source>The transfer was started with an invalid device.</source>
        <translation>Die Übertragung wurde mit einem ungültigen Gerät gestartet.</translation>
    </message>
    <message>
        <source>The device was not found in update mode.</source>
        <translation>Das Gerät wurde im Update-Modus nicht gefunden.</translation>
    </message>
    <message>
        <source>The device could not be opened.</source>
        <translation>Das Gerät ließ sich nicht öffnen.</translation>
    </message>
    <message>
        <source>The device does not take updates this way.</source>
        <translation>Das Gerät nimmt auf diesem Weg keine Updates an.</translation>
    </message>
    <message>
        <source>Another transfer was already running.</source>
        <translation>Es lief bereits eine andere Übertragung.</translation>
    </message>
    <message>
        <source>The firmware file could not be read.</source>
        <translation>Die Firmware-Datei ließ sich nicht lesen.</translation>
    </message>
    <message>
        <source>The file is not a firmware file.</source>
        <translation>Die Datei ist keine Firmware-Datei.</translation>
    </message>
    <message>
        <source>The firmware file is damaged.</source>
        <translation>Die Firmware-Datei ist beschädigt.</translation>
    </message>
    <message>
        <source>The firmware file is for another maker’s device.</source>
        <translation>Die Firmware-Datei ist für ein Gerät eines anderen Herstellers bestimmt.</translation>
    </message>
    <message>
        <source>The firmware file is for another device.</source>
        <translation>Die Firmware-Datei ist für ein anderes Gerät bestimmt.</translation>
    </message>
    <message>
        <source>The firmware file holds no firmware.</source>
        <translation>Die Firmware-Datei enthält keine Firmware.</translation>
    </message>
    <message>
        <source>The firmware is too large for the device.</source>
        <translation>Die Firmware ist zu groß für das Gerät.</translation>
    </message>
    <message>
        <source>The computer ran out of resources for the transfer.</source>
        <translation>Dem Computer sind für die Übertragung die Ressourcen ausgegangen.</translation>
    </message>
    <message>
        <source>The connection to the device was lost.</source>
        <translation>Die Verbindung zum Gerät wurde unterbrochen.</translation>
    </message>
    <message>
        <source>The device stopped answering.</source>
        <translation>Das Gerät antwortet nicht mehr.</translation>
    </message>
    <message>
        <source>The device reported an error.</source>
        <translation>Das Gerät hat einen Fehler gemeldet.</translation>
    </message>
    <message>
        <source>The device answered out of turn.</source>
        <translation>Das Gerät hat außer der Reihe geantwortet.</translation>
    </message>
    <message>
        <source>The device did not confirm the written firmware.</source>
        <translation>Das Gerät hat die geschriebene Firmware nicht bestätigt.</translation>
    </message>
    <message>
        <source>The transfer was stopped.</source>
        <translation>Die Übertragung wurde abgebrochen.</translation>
    </message>
    <message>
        <source>More than one device in update mode looked like this one.</source>
        <translation>Mehrere Geräte im Update-Modus kamen als dieses Gerät infrage.</translation>
    </message>
    <message>
        <source>The transfer failed.</source>
        <translation>Die Übertragung ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Transfer error %1: %2</source>
        <translation>Übertragungsfehler %1: %2</translation>
    </message>
</context>
<context>
    <name>ErrorPage</name>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>DONE</source>
        <translation>FERTIG</translation>
    </message>
    <message>
        <source>Goes back to the start page.</source>
        <translation>Zurück zur Startseite.</translation>
    </message>
    <message>
        <source>TRY AGAIN</source>
        <translation>ERNEUT VERSUCHEN</translation>
    </message>
    <message>
        <source>Goes back to the device, to try the update again.</source>
        <translation>Zurück zum Gerät, um das Update erneut zu versuchen.</translation>
    </message>
    <message>
        <source>Something went wrong…</source>
        <translation>Da ist etwas schiefgelaufen …</translation>
    </message>
    <message>
        <source>The pairing didn’t finish.</source>
        <translation>Die Kopplung wurde nicht abgeschlossen.</translation>
    </message>
    <message>
        <source>The update didn’t finish.</source>
        <translation>Das Update wurde nicht abgeschlossen.</translation>
    </message>
    <message>
        <source>Your receiver still works. Press TRY AGAIN to go back to it and update it again.</source>
        <translation>Ihr Empfänger funktioniert weiterhin. Drücken Sie ERNEUT VERSUCHEN, um ihn erneut zu aktualisieren.</translation>
    </message>
    <message>
        <source>Your headset still works. Press TRY AGAIN to go back to it and update it again.</source>
        <translation>Ihr Headset funktioniert weiterhin. Drücken Sie ERNEUT VERSUCHEN, um es erneut zu aktualisieren.</translation>
    </message>
    <message>
        <source>Your receiver still works. Press DONE, then try again.</source>
        <translation>Ihr Empfänger funktioniert weiterhin. Drücken Sie FERTIG und versuchen Sie es dann erneut.</translation>
    </message>
    <message>
        <source>Your headset still works. Press DONE, then try again.</source>
        <translation>Ihr Headset funktioniert weiterhin. Drücken Sie FERTIG und versuchen Sie es dann erneut.</translation>
    </message>
</context>
<context>
    <name>FinalPage</name>
    <message>
        <source>Your receiver has been updated.</source>
        <translation>Ihr Empfänger wurde aktualisiert.</translation>
    </message>
    <message>
        <source>Your headset has been updated.</source>
        <translation>Ihr Headset wurde aktualisiert.</translation>
    </message>
    <message>
        <source>Your receiver now runs %1.</source>
        <translation>Auf Ihrem Empfänger läuft jetzt Version %1.</translation>
    </message>
    <message>
        <source>Your headset now runs %1.</source>
        <translation>Auf Ihrem Headset läuft jetzt Version %1.</translation>
    </message>
    <message>
        <source>Your receiver is up to date.</source>
        <translation>Ihr Empfänger ist auf dem neuesten Stand.</translation>
    </message>
    <message>
        <source>Your headset is up to date.</source>
        <translation>Ihr Headset ist auf dem neuesten Stand.</translation>
    </message>
    <message>
        <source>Your receiver already runs %1.</source>
        <translation>Auf Ihrem Empfänger läuft bereits Version %1.</translation>
    </message>
    <message>
        <source>Your headset already runs %1.</source>
        <translation>Auf Ihrem Headset läuft bereits Version %1.</translation>
    </message>
    <message>
        <source>Your receiver and headset are paired again.</source>
        <translation>Empfänger und Headset sind wieder gekoppelt.</translation>
    </message>
    <message>
        <source>You&apos;re all set!</source>
        <translation>Alles erledigt!</translation>
    </message>
    <message>
        <source>Success</source>
        <translation>Erfolgreich</translation>
    </message>
    <message>
        <source>DONE</source>
        <translation>FERTIG</translation>
    </message>
    <message>
        <source>Goes back to the start page.</source>
        <translation>Zurück zur Startseite.</translation>
    </message>
</context>
<context>
    <name>FirmwareDrop</name>
    <message>
        <source>This file is on another computer (%1). Pellora installs files on this computer only: copy it here first.</source>
        <translation>Diese Datei liegt auf einem anderen Computer (%1). Pellora installiert nur Dateien auf diesem Computer: Kopieren Sie sie zuerst hierher.</translation>
    </message>
    <message>
        <source>This file’s name can’t be used. Rename the file, then try again.</source>
        <translation>Der Name dieser Datei kann nicht verwendet werden. Benennen Sie die Datei um und versuchen Sie es dann erneut.</translation>
    </message>
</context>
<context>
    <name>FirmwareFileDialog</name>
    <message>
        <source>Please choose a file</source>
        <translation>Bitte wählen Sie eine Datei</translation>
    </message>
    <message>
        <source>DFU files (*.dfu)</source>
        <translation>DFU-Dateien (*.dfu)</translation>
    </message>
</context>
<context>
    <name>FirmwareFileFacts</name>
    <message>
        <source>This file can’t be read.</source>
        <translation>Diese Datei lässt sich nicht lesen.</translation>
    </message>
    <message>
        <source>This is not a firmware file.</source>
        <translation>Dies ist keine Firmware-Datei.</translation>
    </message>
    <message>
        <source>This file is too large to be firmware for your headset.</source>
        <translation>Diese Datei ist zu groß für eine Firmware Ihres Headsets.</translation>
    </message>
    <message>
        <source>This file is too large to be firmware for your receiver.</source>
        <translation>Diese Datei ist zu groß für eine Firmware Ihres Empfängers.</translation>
    </message>
    <message>
        <source>This file is damaged.</source>
        <translation>Diese Datei ist beschädigt.</translation>
    </message>
    <message>
        <source>This file is not firmware for your headset.</source>
        <translation>Diese Datei ist keine Firmware für Ihr Headset.</translation>
    </message>
    <message>
        <source>This file is not firmware for your receiver.</source>
        <translation>Diese Datei ist keine Firmware für Ihren Empfänger.</translation>
    </message>
    <message>
        <source>This file holds no firmware.</source>
        <translation>Diese Datei enthält keine Firmware.</translation>
    </message>
</context>
<context>
    <name>HeadsetPage</name>
    <message>
        <source>Headset</source>
        <translation>Headset</translation>
    </message>
    <message>
        <source>Your headset is already up to date.</source>
        <translation>Ihr Headset ist bereits auf dem neuesten Stand.</translation>
    </message>
    <message>
        <source>Picture of the headset</source>
        <translation>Abbildung des Headsets</translation>
    </message>
    <message>
        <source>%1 available</source>
        <translation>%1 verfügbar</translation>
    </message>
    <message>
        <source>DONE</source>
        <translation>FERTIG</translation>
    </message>
    <message>
        <source>Goes back to the start page.</source>
        <translation>Zurück zur Startseite.</translation>
    </message>
    <message>
        <source>Install from a file…</source>
        <translation>Aus einer Datei installieren …</translation>
    </message>
    <message>
        <source>Installs firmware from a .dfu file that you choose.</source>
        <translation>Installiert die Firmware aus einer .dfu-Datei Ihrer Wahl.</translation>
    </message>
    <message>
        <source>Pellora is not allowed to use this headset yet: unplug it and plug it in again. If this page stays, Pellora needs to be given access once.</source>
        <translation>Pellora darf dieses Headset noch nicht verwenden: Trennen Sie es und schließen Sie es wieder an. Bleibt diese Seite, muss Pellora einmalig Zugriff erhalten.</translation>
    </message>
    <message>
        <source>Pellora can’t open your headset. Unplug it and plug it in again.</source>
        <translation>Pellora kann Ihr Headset nicht öffnen. Trennen Sie es und schließen Sie es wieder an.</translation>
    </message>
    <message>
        <source>Your headset isn’t answering. Unplug it and plug it in again.</source>
        <translation>Ihr Headset antwortet nicht. Trennen Sie es und schließen Sie es wieder an.</translation>
    </message>
    <message>
        <source>Keep your headset plugged in with its USB cable during the update.</source>
        <translation>Lassen Sie Ihr Headset während des Updates per USB-Kabel angeschlossen.</translation>
    </message>
    <message>
        <source>How to fix this</source>
        <translation>So beheben Sie das</translation>
    </message>
    <message>
        <source>Opens the guide to giving Pellora access to the device, in your browser.</source>
        <translation>Öffnet in Ihrem Browser die Anleitung, wie Pellora Zugriff auf das Gerät erhält.</translation>
    </message>
    <message>
        <source>The update to firmware %1 did not finish. UPDATE finishes it.</source>
        <translation>Die Aktualisierung auf Firmware %1 wurde nicht abgeschlossen. AKTUALISIEREN schließt sie ab.</translation>
    </message>
</context>
<context>
    <name>ImageVersion</name>
    <message>
        <source>This file’s firmware version doesn’t match the version in its name.</source>
        <translation>Die Firmware-Version in dieser Datei passt nicht zur Version in ihrem Namen.</translation>
    </message>
</context>
<context>
    <name>InstallFilePage</name>
    <message>
        <source>Firmware %1 for the receiver</source>
        <translation>Firmware %1 für den Empfänger</translation>
    </message>
    <message>
        <source>Firmware for the receiver</source>
        <translation>Firmware für den Empfänger</translation>
    </message>
    <message>
        <source>Firmware %1 for the headset</source>
        <translation>Firmware %1 für das Headset</translation>
    </message>
    <message>
        <source>Firmware for the headset</source>
        <translation>Firmware für das Headset</translation>
    </message>
    <message>
        <source>Firmware %1 for either device</source>
        <translation>Firmware %1 für beide Geräte</translation>
    </message>
    <message>
        <source>Firmware for either device</source>
        <translation>Firmware für beide Geräte</translation>
    </message>
    <message>
        <source>Firmware for another device</source>
        <translation>Firmware für ein anderes Gerät</translation>
    </message>
    <message>
        <source>Your receiver runs %1: this is an update.</source>
        <translation>Auf Ihrem Empfänger läuft %1: Dies ist ein Update.</translation>
    </message>
    <message>
        <source>Your headset runs %1: this is an update.</source>
        <translation>Auf Ihrem Headset läuft %1: Dies ist ein Update.</translation>
    </message>
    <message>
        <source>Your receiver runs %1 already: this installs it again.</source>
        <translation>Auf Ihrem Empfänger läuft bereits %1: Sie wird erneut installiert.</translation>
    </message>
    <message>
        <source>Your headset runs %1 already: this installs it again.</source>
        <translation>Auf Ihrem Headset läuft bereits %1: Sie wird erneut installiert.</translation>
    </message>
    <message>
        <source>Your receiver runs %1: this installs an older version.</source>
        <translation>Auf Ihrem Empfänger läuft %1: Dies installiert eine ältere Version.</translation>
    </message>
    <message>
        <source>Your headset runs %1: this installs an older version.</source>
        <translation>Auf Ihrem Headset läuft %1: Dies installiert eine ältere Version.</translation>
    </message>
    <message>
        <source>The version your receiver runs is not known.</source>
        <translation>Die Version auf Ihrem Empfänger ist nicht bekannt.</translation>
    </message>
    <message>
        <source>The version your headset runs is not known.</source>
        <translation>Die Version auf Ihrem Headset ist nicht bekannt.</translation>
    </message>
    <message>
        <source>Install from a file</source>
        <translation>Aus einer Datei installieren</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>ABBRECHEN</translation>
    </message>
    <message>
        <source>Goes back to the device without installing anything.</source>
        <translation>Zurück zum Gerät, ohne etwas zu installieren.</translation>
    </message>
    <message>
        <source>INSTALL</source>
        <translation>INSTALLIEREN</translation>
    </message>
    <message>
        <source>Installs the firmware in this file.</source>
        <translation>Installiert die Firmware aus dieser Datei.</translation>
    </message>
</context>
<context>
    <name>MultiDevicePage</name>
    <message>
        <source>No serial number</source>
        <translation>Keine Seriennummer</translation>
    </message>
    <message>
        <source>Headset %1, in update mode</source>
        <translation>Headset %1, im Update-Modus</translation>
    </message>
    <message>
        <source>Receiver %1, in update mode</source>
        <translation>Empfänger %1, im Update-Modus</translation>
    </message>
    <message>
        <source>Headset %1, firmware %2</source>
        <translation>Headset %1, Firmware %2</translation>
    </message>
    <message>
        <source>Receiver %1, firmware %2</source>
        <translation>Empfänger %1, Firmware %2</translation>
    </message>
    <message>
        <source>Headset %1</source>
        <translation>Headset %1</translation>
    </message>
    <message>
        <source>Receiver %1</source>
        <translation>Empfänger %1</translation>
    </message>
    <message>
        <source>In update mode</source>
        <translation>Im Update-Modus</translation>
    </message>
    <message>
        <source>Firmware %1</source>
        <translation>Firmware %1</translation>
    </message>
    <message>
        <source>TRY AGAIN</source>
        <translation>ERNEUT VERSUCHEN</translation>
    </message>
    <message>
        <source>Checks again which devices are plugged in.</source>
        <translation>Prüft erneut, welche Geräte angeschlossen sind.</translation>
    </message>
    <message>
        <source>You have more than one receiver plugged in…</source>
        <translation>Sie haben mehr als einen Empfänger eingesteckt …</translation>
    </message>
    <message>
        <source>You have more than one headset plugged in…</source>
        <translation>Sie haben mehr als ein Headset angeschlossen …</translation>
    </message>
    <message>
        <source>Please remove the receivers you do not wish to update right now.</source>
        <translation>Bitte ziehen Sie die Empfänger ab, die Sie gerade nicht aktualisieren möchten.</translation>
    </message>
    <message>
        <source>Please remove the headsets you do not wish to update right now.</source>
        <translation>Bitte trennen Sie die Headsets, die Sie gerade nicht aktualisieren möchten.</translation>
    </message>
    <message>
        <source>Updates this device to firmware %1.</source>
        <translation>Aktualisiert dieses Gerät auf Firmware %1.</translation>
    </message>
    <message>
        <source>No update for this device.</source>
        <translation>Für dieses Gerät gibt es kein Update.</translation>
    </message>
</context>
<context>
    <name>NoDeviceRepairPage</name>
    <message>
        <source>TRY AGAIN</source>
        <translation>ERNEUT VERSUCHEN</translation>
    </message>
    <message>
        <source>Puts the receiver into pairing mode again.</source>
        <translation>Versetzt den Empfänger erneut in den Kopplungsmodus.</translation>
    </message>
    <message>
        <source>Hmm. We’re not seeing your headset…</source>
        <translation>Hm. Wir finden Ihr Headset nicht …</translation>
    </message>
    <message>
        <source>Please make sure you pressed the pairing button and your headset’s light is blinking.</source>
        <translation>Bitte prüfen Sie, ob Sie die Kopplungstaste gedrückt haben und die LED Ihres Headsets blinkt.</translation>
    </message>
</context>
<context>
    <name>ProgressPage</name>
    <message>
        <source>Less than a minute left</source>
        <translation>Noch weniger als eine Minute</translation>
    </message>
    <message>
        <source>About a minute left</source>
        <translation>Noch etwa eine Minute</translation>
    </message>
    <message>
        <source>About %1 minutes left</source>
        <translation>Noch etwa %1 Minuten</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Fortschritt</translation>
    </message>
    <message>
        <source>Please wait</source>
        <translation>Bitte warten</translation>
    </message>
    <message>
        <source>Receiver update</source>
        <translation>Empfänger-Update</translation>
    </message>
    <message>
        <source>Headset update</source>
        <translation>Headset-Update</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>%1%</source>
        <translation>%1&#xa0;%</translation>
    </message>
    <message>
        <source>Getting started…</source>
        <translation>Wird vorbereitet …</translation>
    </message>
    <message>
        <source>Updating your receiver…</source>
        <translation>Ihr Empfänger wird aktualisiert …</translation>
    </message>
    <message>
        <source>Updating your headset…</source>
        <translation>Ihr Headset wird aktualisiert …</translation>
    </message>
    <message>
        <source>Pairing your receiver with your headset…</source>
        <translation>Ihr Empfänger wird mit Ihrem Headset gekoppelt …</translation>
    </message>
    <message>
        <source>Pairing your headset with your receiver…</source>
        <translation>Ihr Headset wird mit Ihrem Empfänger gekoppelt …</translation>
    </message>
    <message>
        <source>Rebooting your receiver…</source>
        <translation>Ihr Empfänger startet neu …</translation>
    </message>
    <message>
        <source>Rebooting your headset…</source>
        <translation>Ihr Headset startet neu …</translation>
    </message>
    <message>
        <source>Please keep your receiver plugged in during the entire process.</source>
        <translation>Bitte lassen Sie Ihren Empfänger während des gesamten Vorgangs eingesteckt.</translation>
    </message>
    <message>
        <source>Please keep your headset plugged in during the entire process.</source>
        <translation>Bitte lassen Sie Ihr Headset während des gesamten Vorgangs angeschlossen.</translation>
    </message>
</context>
<context>
    <name>ReceiverPage</name>
    <message>
        <source>Receiver</source>
        <translation>Empfänger</translation>
    </message>
    <message>
        <source>Please choose an option to begin.</source>
        <translation>Bitte wählen Sie, womit Sie beginnen möchten.</translation>
    </message>
    <message>
        <source>Picture of the receiver</source>
        <translation>Abbildung des Empfängers</translation>
    </message>
    <message>
        <source>%1 available</source>
        <translation>%1 verfügbar</translation>
    </message>
    <message>
        <source>RE-PAIR</source>
        <translation>NEU KOPPELN</translation>
    </message>
    <message>
        <source>Pairs the receiver with the headset again.</source>
        <translation>Koppelt den Empfänger erneut mit dem Headset.</translation>
    </message>
    <message>
        <source>DONE</source>
        <translation>FERTIG</translation>
    </message>
    <message>
        <source>Goes back to the start page.</source>
        <translation>Zurück zur Startseite.</translation>
    </message>
    <message>
        <source>Install from a file…</source>
        <translation>Aus einer Datei installieren …</translation>
    </message>
    <message>
        <source>Installs firmware from a .dfu file that you choose.</source>
        <translation>Installiert die Firmware aus einer .dfu-Datei Ihrer Wahl.</translation>
    </message>
    <message>
        <source>Pellora is not allowed to use this receiver yet: unplug it and plug it in again. If this page stays, Pellora needs to be given access once.</source>
        <translation>Pellora darf diesen Empfänger noch nicht verwenden: Ziehen Sie ihn ab und stecken Sie ihn wieder ein. Bleibt diese Seite, muss Pellora einmalig Zugriff erhalten.</translation>
    </message>
    <message>
        <source>Pellora can’t open your receiver. Unplug it and plug it in again.</source>
        <translation>Pellora kann Ihren Empfänger nicht öffnen. Ziehen Sie ihn ab und stecken Sie ihn wieder ein.</translation>
    </message>
    <message>
        <source>Your receiver isn’t answering. Unplug it and plug it in again.</source>
        <translation>Ihr Empfänger antwortet nicht. Ziehen Sie ihn ab und stecken Sie ihn wieder ein.</translation>
    </message>
    <message>
        <source>Your receiver can’t be paired during the update.</source>
        <translation>Während des Updates kann Ihr Empfänger nicht gekoppelt werden.</translation>
    </message>
    <message>
        <source>Your receiver is up to date. You can still re-pair it.</source>
        <translation>Ihr Empfänger ist auf dem neuesten Stand. Sie können ihn trotzdem neu koppeln.</translation>
    </message>
    <message>
        <source>How to fix this</source>
        <translation>So beheben Sie das</translation>
    </message>
    <message>
        <source>Opens the guide to giving Pellora access to the device, in your browser.</source>
        <translation>Öffnet in Ihrem Browser die Anleitung, wie Pellora Zugriff auf das Gerät erhält.</translation>
    </message>
    <message>
        <source>The update to firmware %1 did not finish. UPDATE finishes it.</source>
        <translation>Die Aktualisierung auf Firmware %1 wurde nicht abgeschlossen. AKTUALISIEREN schließt sie ab.</translation>
    </message>
</context>
<context>
    <name>RepairBackground</name>
    <message>
        <source>The headset’s ear cup, its pairing button circled</source>
        <translation>Ohrmuschel des Headsets, die Kopplungstaste eingekreist</translation>
    </message>
</context>
<context>
    <name>RepairPage</name>
    <message>
        <source>Re-pair</source>
        <translation>Neu koppeln</translation>
    </message>
    <message>
        <source>1.</source>
        <translation>1.</translation>
    </message>
    <message>
        <source>2.</source>
        <translation>2.</translation>
    </message>
    <message>
        <source>3.</source>
        <translation>3.</translation>
    </message>
    <message>
        <source>NEXT</source>
        <translation>WEITER</translation>
    </message>
    <message>
        <source>Puts the receiver into pairing mode.</source>
        <translation>Versetzt den Empfänger in den Kopplungsmodus.</translation>
    </message>
    <message>
        <source>Go ahead and turn on your headset.</source>
        <translation>Schalten Sie Ihr Headset ein.</translation>
    </message>
    <message>
        <source>Press the pairing button to put your headset in pairing mode. The light will begin blinking.</source>
        <translation>Drücken Sie die Kopplungstaste, um Ihr Headset in den Kopplungsmodus zu versetzen. Die LED beginnt zu blinken.</translation>
    </message>
    <message>
        <source>Press NEXT to put your receiver into pairing mode.</source>
        <translation>Drücken Sie WEITER, um Ihren Empfänger in den Kopplungsmodus zu versetzen.</translation>
    </message>
</context>
<context>
    <name>RepairWorker</name>
    <message>
        <source>Pellora couldn’t open your receiver.</source>
        <translation>Pellora konnte Ihren Empfänger nicht öffnen.</translation>
    </message>
    <message>
        <source>Your receiver didn’t take the pairing request.</source>
        <translation>Ihr Empfänger hat die Kopplungsanfrage nicht angenommen.</translation>
    </message>
    <message>
        <source>Your receiver stopped answering.</source>
        <translation>Ihr Empfänger antwortet nicht mehr.</translation>
    </message>
    <message>
        <source>Your receiver found no headset in the time a pairing may take.</source>
        <translation>Ihr Empfänger hat in der Zeit, die eine Kopplung dauern darf, kein Headset gefunden.</translation>
    </message>
</context>
<context>
    <name>SupportLink</name>
    <message>
        <source>Still having trouble?</source>
        <translation>Immer noch Probleme?</translation>
    </message>
    <message>
        <source>Help me</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Opens the support page in your browser.</source>
        <translation>Öffnet die Support-Seite in Ihrem Browser.</translation>
    </message>
    <message>
        <source>Open this page in a browser:</source>
        <translation>Öffnen Sie diese Seite in einem Browser:</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Copies the address.</source>
        <translation>Kopiert die Adresse.</translation>
    </message>
</context>
<context>
    <name>UpdateButton</name>
    <message>
        <source>UPDATE</source>
        <translation>AKTUALISIEREN</translation>
    </message>
    <message>
        <source>Installs the new firmware.</source>
        <translation>Installiert die neue Firmware.</translation>
    </message>
</context>
<context>
    <name>UpdateWorker</name>
    <message>
        <source>Your receiver didn’t switch to its update mode in time.</source>
        <translation>Ihr Empfänger hat nicht rechtzeitig in den Update-Modus gewechselt.</translation>
    </message>
    <message>
        <source>Your headset didn’t switch to its update mode in time.</source>
        <translation>Ihr Headset hat nicht rechtzeitig in den Update-Modus gewechselt.</translation>
    </message>
    <message>
        <source>Pellora couldn’t connect to your receiver in its update mode.</source>
        <translation>Pellora konnte im Update-Modus keine Verbindung zu Ihrem Empfänger herstellen.</translation>
    </message>
    <message>
        <source>Pellora couldn’t connect to your headset in its update mode.</source>
        <translation>Pellora konnte im Update-Modus keine Verbindung zu Ihrem Headset herstellen.</translation>
    </message>
    <message>
        <source>The firmware file can’t be read.</source>
        <translation>Die Firmware-Datei lässt sich nicht lesen.</translation>
    </message>
    <message>
        <source>Pellora couldn’t write a temporary copy of the firmware.</source>
        <translation>Pellora konnte keine temporäre Kopie der Firmware anlegen.</translation>
    </message>
    <message>
        <source>Your receiver refused this firmware.</source>
        <translation>Ihr Empfänger hat diese Firmware abgelehnt.</translation>
    </message>
    <message>
        <source>Your headset refused this firmware.</source>
        <translation>Ihr Headset hat diese Firmware abgelehnt.</translation>
    </message>
    <message>
        <source>Your receiver didn’t restart after the update.</source>
        <translation>Ihr Empfänger ist nach dem Update nicht neu gestartet.</translation>
    </message>
    <message>
        <source>Your headset didn’t restart after the update.</source>
        <translation>Ihr Headset ist nach dem Update nicht neu gestartet.</translation>
    </message>
    <message>
        <source>The transfer to your receiver failed.</source>
        <translation>Die Übertragung auf Ihren Empfänger ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>The transfer to your headset failed.</source>
        <translation>Die Übertragung auf Ihr Headset ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Your receiver was unplugged during the update.</source>
        <translation>Ihr Empfänger wurde während des Updates abgezogen.</translation>
    </message>
    <message>
        <source>Your headset was unplugged during the update.</source>
        <translation>Ihr Headset wurde während des Updates getrennt.</translation>
    </message>
    <message>
        <source>Your receiver didn’t come back after the update.</source>
        <translation>Ihr Empfänger hat sich nach dem Update nicht zurückgemeldet.</translation>
    </message>
    <message>
        <source>Your headset didn’t come back after the update.</source>
        <translation>Ihr Headset hat sich nach dem Update nicht zurückgemeldet.</translation>
    </message>
    <message>
        <source>Your receiver came back but didn’t tell which firmware it runs.</source>
        <translation>Ihr Empfänger hat sich zurückgemeldet, aber nicht mitgeteilt, welche Firmware auf ihm läuft.</translation>
    </message>
    <message>
        <source>Your headset came back but didn’t tell which firmware it runs.</source>
        <translation>Ihr Headset hat sich zurückgemeldet, aber nicht mitgeteilt, welche Firmware auf ihm läuft.</translation>
    </message>
    <message>
        <source>Your receiver came back running firmware %1, not %2.</source>
        <translation>Auf Ihrem Empfänger läuft nach dem Neustart Firmware %1 statt %2.</translation>
    </message>
    <message>
        <source>Your headset came back running firmware %1, not %2.</source>
        <translation>Auf Ihrem Headset läuft nach dem Neustart Firmware %1 statt %2.</translation>
    </message>
</context>
<context>
    <name>WelcomePage</name>
    <message>
        <source>The latest and greatest.</source>
        <translation>Immer auf dem neuesten Stand.</translation>
    </message>
    <message>
        <source>Shows the receiver’s firmware, to update it or pair it with the headset again.</source>
        <translation>Zeigt die Firmware des Empfängers; dort können Sie ihn aktualisieren oder neu mit dem Headset koppeln.</translation>
    </message>
    <message>
        <source>Shows the headset’s firmware, to update it.</source>
        <translation>Zeigt die Firmware des Headsets; dort können Sie es aktualisieren.</translation>
    </message>
    <message>
        <source>Choose a product to begin. Please connect your headset via USB cable to update.</source>
        <translation>Wählen Sie zunächst ein Produkt. Für ein Update schließen Sie Ihr Headset bitte per USB-Kabel an.</translation>
    </message>
    <message>
        <source>Please connect a product to start. The headset should be connected via USB cable to update.</source>
        <translation>Bitte schließen Sie zunächst ein Produkt an. Für ein Update muss das Headset per USB-Kabel angeschlossen sein.</translation>
    </message>
    <message>
        <source>No receiver connected</source>
        <translation>Kein Empfänger angeschlossen</translation>
    </message>
    <message>
        <source>No headset connected</source>
        <translation>Kein Headset angeschlossen</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Pellora can’t close until the re-pair is finished.</source>
        <translation>Pellora kann erst geschlossen werden, wenn das Koppeln abgeschlossen ist.</translation>
    </message>
    <message>
        <source>Pellora can’t close until the update is finished.</source>
        <translation>Pellora kann erst geschlossen werden, wenn das Update abgeschlossen ist.</translation>
    </message>
    <message>
        <source>Pellora was asked to close: stopping the re-pair safely…</source>
        <translation>Pellora soll beendet werden: Die Kopplung wird sicher abgebrochen …</translation>
    </message>
    <message>
        <source>Pellora was asked to close: stopping the update safely…</source>
        <translation>Pellora soll beendet werden: Das Update wird sicher abgebrochen …</translation>
    </message>
</context>
</TS>
