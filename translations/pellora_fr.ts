<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>Application</name>
    <message>
        <source>Up to the folder containing this one</source>
        <translation>Vers le dossier parent</translation>
    </message>
    <message>
        <source>Add this folder to the favourites</source>
        <translation>Ajouter ce dossier aux favoris</translation>
    </message>
    <message>
        <source>Show or hide the side bar</source>
        <translation>Afficher ou masquer le panneau latéral</translation>
    </message>
</context>
<context>
    <name>BackHeader</name>
    <message>
        <source>Back</source>
        <translation>Retour</translation>
    </message>
    <message>
        <source>Goes back to the previous page.</source>
        <translation>Revient à la page précédente.</translation>
    </message>
</context>
<context>
    <name>DeviceButton</name>
    <message>
        <source>Unavailable until the device is plugged in.</source>
        <translation>Indisponible tant que l’appareil n’est pas branché.</translation>
    </message>
</context>
<context>
    <name>DevicePicture</name>
    <message>
        <source>Firmware Version: %1</source>
        <translation>Version du micrologiciel&#xa0;: %1</translation>
    </message>
    <message>
        <source>Firmware Version: Unknown</source>
        <translation>Version du micrologiciel&#xa0;: inconnue</translation>
    </message>
</context>
<context>
    <name>DeviceTexts</name>
    <message>
        <source>Receiver, not connected</source>
        <translation>Récepteur, non connecté</translation>
    </message>
    <message>
        <source>Headset, not connected</source>
        <translation>Casque, non connecté</translation>
    </message>
    <message>
        <source>Receiver, %1 connected</source>
        <translation>Récepteurs, %1 connectés</translation>
    </message>
    <message>
        <source>Headset, %1 connected</source>
        <translation>Casques, %1 connectés</translation>
    </message>
    <message>
        <source>Receiver, in update mode</source>
        <translation>Récepteur, en mode mise à jour</translation>
    </message>
    <message>
        <source>Headset, in update mode</source>
        <translation>Casque, en mode mise à jour</translation>
    </message>
    <message>
        <source>Receiver, connected</source>
        <translation>Récepteur, connecté</translation>
    </message>
    <message>
        <source>Headset, connected</source>
        <translation>Casque, connecté</translation>
    </message>
    <message>
        <source>Receiver, firmware %1, update %2 available</source>
        <translation>Récepteur, micrologiciel %1, mise à jour %2 disponible</translation>
    </message>
    <message>
        <source>Headset, firmware %1, update %2 available</source>
        <translation>Casque, micrologiciel %1, mise à jour %2 disponible</translation>
    </message>
    <message>
        <source>Receiver, firmware %1, up to date</source>
        <translation>Récepteur, micrologiciel %1, à jour</translation>
    </message>
    <message>
        <source>Headset, firmware %1, up to date</source>
        <translation>Casque, micrologiciel %1, à jour</translation>
    </message>
</context>
<context>
    <name>DfuSession</name>
    <message>
        <source>The transfer succeeded.</source>
        <translation>Le transfert a réussi.</translation>
    </message>
    <message>
        <source>The device was not connected for the transfer.</source>
        <translation>L’appareil n’était pas connecté pour le transfert.</translation>
    </message>
    <message>
        <source>Another transfer was still connected.</source>
        <translation>Un autre transfert était encore connecté à l’appareil.</translation>
    </message>
    <message>
        <source>The transfer was started with an invalid device.</source>
        <translation>Le transfert a été lancé avec un appareil non valide.</translation>
    </message>
    <message>
        <source>The device was not found in update mode.</source>
        <translation>L’appareil est introuvable en mode mise à jour.</translation>
    </message>
    <message>
        <source>The device could not be opened.</source>
        <translation>Impossible d’ouvrir l’appareil.</translation>
    </message>
    <message>
        <source>The device does not take updates this way.</source>
        <translation>L’appareil n’accepte pas les mises à jour de cette manière.</translation>
    </message>
    <message>
        <source>Another transfer was already running.</source>
        <translation>Un autre transfert était déjà en cours.</translation>
    </message>
    <message>
        <source>The firmware file could not be read.</source>
        <translation>Impossible de lire le fichier de micrologiciel.</translation>
    </message>
    <message>
        <source>The file is not a firmware file.</source>
        <translation>Ce fichier n’est pas un fichier de micrologiciel.</translation>
    </message>
    <message>
        <source>The firmware file is damaged.</source>
        <translation>Le fichier de micrologiciel est endommagé.</translation>
    </message>
    <message>
        <source>The firmware file is for another maker’s device.</source>
        <translation>Le fichier de micrologiciel est destiné à l’appareil d’un autre fabricant.</translation>
    </message>
    <message>
        <source>The firmware file is for another device.</source>
        <translation>Le fichier de micrologiciel est destiné à un autre appareil.</translation>
    </message>
    <message>
        <source>The firmware file holds no firmware.</source>
        <translation>Le fichier de micrologiciel ne contient aucun micrologiciel.</translation>
    </message>
    <message>
        <source>The firmware is too large for the device.</source>
        <translation>Le micrologiciel est trop volumineux pour l’appareil.</translation>
    </message>
    <message>
        <source>The computer ran out of resources for the transfer.</source>
        <translation>L’ordinateur a manqué de ressources pour le transfert.</translation>
    </message>
    <message>
        <source>The connection to the device was lost.</source>
        <translation>La connexion avec l’appareil a été perdue.</translation>
    </message>
    <message>
        <source>The device stopped answering.</source>
        <translation>L’appareil ne répond plus.</translation>
    </message>
    <message>
        <source>The device reported an error.</source>
        <translation>L’appareil a signalé une erreur.</translation>
    </message>
    <message>
        <source>The device answered out of turn.</source>
        <translation>L’appareil a répondu à contretemps.</translation>
    </message>
    <message>
        <source>The device did not confirm the written firmware.</source>
        <translation>L’appareil n’a pas confirmé le micrologiciel écrit.</translation>
    </message>
    <message>
        <source>The transfer was stopped.</source>
        <translation>Le transfert a été interrompu.</translation>
    </message>
    <message>
        <source>More than one device in update mode looked like this one.</source>
        <translation>Plusieurs appareils en mode mise à jour correspondaient à celui-ci.</translation>
    </message>
    <message>
        <source>The transfer failed.</source>
        <translation>Le transfert a échoué.</translation>
    </message>
    <message>
        <source>Transfer error %1: %2</source>
        <translation>Erreur de transfert %1&#xa0;: %2</translation>
    </message>
</context>
<context>
    <name>ErrorPage</name>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>DONE</source>
        <translation>TERMINÉ</translation>
    </message>
    <message>
        <source>Goes back to the start page.</source>
        <translation>Revient à la page d’accueil.</translation>
    </message>
    <message>
        <source>TRY AGAIN</source>
        <translation>RÉESSAYER</translation>
    </message>
    <message>
        <source>Goes back to the device, to try the update again.</source>
        <translation>Revient à l’appareil pour réessayer la mise à jour.</translation>
    </message>
    <message>
        <source>Something went wrong…</source>
        <translation>Un problème est survenu…</translation>
    </message>
    <message>
        <source>The pairing didn’t finish.</source>
        <translation>L’appairage n’a pas abouti.</translation>
    </message>
    <message>
        <source>The update didn’t finish.</source>
        <translation>La mise à jour n’a pas abouti.</translation>
    </message>
    <message>
        <source>Your receiver still works. Press TRY AGAIN to go back to it and update it again.</source>
        <translation>Votre récepteur fonctionne toujours. Appuyez sur RÉESSAYER pour revenir à lui et le mettre à jour à nouveau.</translation>
    </message>
    <message>
        <source>Your headset still works. Press TRY AGAIN to go back to it and update it again.</source>
        <translation>Votre casque fonctionne toujours. Appuyez sur RÉESSAYER pour revenir à lui et le mettre à jour à nouveau.</translation>
    </message>
    <message>
        <source>Your receiver still works. Press DONE, then try again.</source>
        <translation>Votre récepteur fonctionne toujours. Appuyez sur TERMINÉ, puis réessayez.</translation>
    </message>
    <message>
        <source>Your headset still works. Press DONE, then try again.</source>
        <translation>Votre casque fonctionne toujours. Appuyez sur TERMINÉ, puis réessayez.</translation>
    </message>
</context>
<context>
    <name>FinalPage</name>
    <message>
        <source>Your receiver has been updated.</source>
        <translation>Votre récepteur a été mis à jour.</translation>
    </message>
    <message>
        <source>Your headset has been updated.</source>
        <translation>Votre casque a été mis à jour.</translation>
    </message>
    <message>
        <source>Your receiver now runs %1.</source>
        <translation>Votre récepteur utilise désormais la version %1.</translation>
    </message>
    <message>
        <source>Your headset now runs %1.</source>
        <translation>Votre casque utilise désormais la version %1.</translation>
    </message>
    <message>
        <source>Your receiver is up to date.</source>
        <translation>Votre récepteur est à jour.</translation>
    </message>
    <message>
        <source>Your headset is up to date.</source>
        <translation>Votre casque est à jour.</translation>
    </message>
    <message>
        <source>Your receiver already runs %1.</source>
        <translation>Votre récepteur utilise déjà la version %1.</translation>
    </message>
    <message>
        <source>Your headset already runs %1.</source>
        <translation>Votre casque utilise déjà la version %1.</translation>
    </message>
    <message>
        <source>Your receiver and headset are paired again.</source>
        <translation>Votre récepteur et votre casque sont de nouveau appairés.</translation>
    </message>
    <message>
        <source>You&apos;re all set!</source>
        <translation>Tout est prêt&#x202f;!</translation>
    </message>
    <message>
        <source>Success</source>
        <translation>Réussi</translation>
    </message>
    <message>
        <source>DONE</source>
        <translation>TERMINÉ</translation>
    </message>
    <message>
        <source>Goes back to the start page.</source>
        <translation>Revient à la page d’accueil.</translation>
    </message>
</context>
<context>
    <name>FirmwareDrop</name>
    <message>
        <source>This file is on another computer (%1). Pellora installs files on this computer only: copy it here first.</source>
        <translation>Ce fichier se trouve sur un autre ordinateur (%1). Pellora n’installe que des fichiers de cet ordinateur : copiez-le d’abord ici.</translation>
    </message>
    <message>
        <source>This file’s name can’t be used. Rename the file, then try again.</source>
        <translation>Le nom de ce fichier ne peut pas être utilisé. Renommez le fichier, puis réessayez.</translation>
    </message>
</context>
<context>
    <name>FirmwareFileDialog</name>
    <message>
        <source>Please choose a file</source>
        <translation>Veuillez choisir un fichier</translation>
    </message>
    <message>
        <source>DFU files (*.dfu)</source>
        <translation>Fichiers DFU (*.dfu)</translation>
    </message>
</context>
<context>
    <name>FirmwareFileFacts</name>
    <message>
        <source>This file can’t be read.</source>
        <translation>Impossible de lire ce fichier.</translation>
    </message>
    <message>
        <source>This is not a firmware file.</source>
        <translation>Ce n’est pas un fichier de micrologiciel.</translation>
    </message>
    <message>
        <source>This file is too large to be firmware for your headset.</source>
        <translation>Ce fichier est trop volumineux pour être un micrologiciel de votre casque.</translation>
    </message>
    <message>
        <source>This file is too large to be firmware for your receiver.</source>
        <translation>Ce fichier est trop volumineux pour être un micrologiciel de votre récepteur.</translation>
    </message>
    <message>
        <source>This file is damaged.</source>
        <translation>Ce fichier est endommagé.</translation>
    </message>
    <message>
        <source>This file is not firmware for your headset.</source>
        <translation>Ce fichier n’est pas un micrologiciel pour votre casque.</translation>
    </message>
    <message>
        <source>This file is not firmware for your receiver.</source>
        <translation>Ce fichier n’est pas un micrologiciel pour votre récepteur.</translation>
    </message>
    <message>
        <source>This file holds no firmware.</source>
        <translation>Ce fichier ne contient aucun micrologiciel.</translation>
    </message>
</context>
<context>
    <name>HeadsetPage</name>
    <message>
        <source>Headset</source>
        <translation>Casque</translation>
    </message>
    <message>
        <source>Your headset is already up to date.</source>
        <translation>Votre casque est déjà à jour.</translation>
    </message>
    <message>
        <source>Picture of the headset</source>
        <translation>Illustration du casque</translation>
    </message>
    <message>
        <source>%1 available</source>
        <translation>%1 disponible</translation>
    </message>
    <message>
        <source>DONE</source>
        <translation>TERMINÉ</translation>
    </message>
    <message>
        <source>Goes back to the start page.</source>
        <translation>Revient à la page d’accueil.</translation>
    </message>
    <message>
        <source>Install from a file…</source>
        <translation>Installer depuis un fichier…</translation>
    </message>
    <message>
        <source>Installs firmware from a .dfu file that you choose.</source>
        <translation>Installe le micrologiciel d’un fichier .dfu de votre choix.</translation>
    </message>
    <message>
        <source>Pellora is not allowed to use this headset yet: unplug it and plug it in again. If this page stays, Pellora needs to be given access once.</source>
        <translation>Pellora n’a pas encore le droit d’utiliser ce casque : débranchez-le puis rebranchez-le. Si cette page reste affichée, il faut donner une fois l’accès à Pellora.</translation>
    </message>
    <message>
        <source>Pellora can’t open your headset. Unplug it and plug it in again.</source>
        <translation>Pellora ne peut pas ouvrir votre casque. Débranchez-le puis rebranchez-le.</translation>
    </message>
    <message>
        <source>Your headset isn’t answering. Unplug it and plug it in again.</source>
        <translation>Votre casque ne répond pas. Débranchez-le puis rebranchez-le.</translation>
    </message>
    <message>
        <source>Keep your headset plugged in with its USB cable during the update.</source>
        <translation>Laissez votre casque branché par son câble USB pendant la mise à jour.</translation>
    </message>
    <message>
        <source>How to fix this</source>
        <translation>Comment y remédier</translation>
    </message>
    <message>
        <source>Opens the guide to giving Pellora access to the device, in your browser.</source>
        <translation>Ouvre dans votre navigateur le guide pour donner à Pellora l’accès à l’appareil.</translation>
    </message>
    <message>
        <source>The update to firmware %1 did not finish. UPDATE finishes it.</source>
        <translation>La mise à jour vers le micrologiciel %1 ne s’est pas terminée. METTRE À JOUR la termine.</translation>
    </message>
</context>
<context>
    <name>ImageVersion</name>
    <message>
        <source>This file’s firmware version doesn’t match the version in its name.</source>
        <translation>La version du micrologiciel de ce fichier ne correspond pas à celle indiquée dans son nom.</translation>
    </message>
</context>
<context>
    <name>InstallFilePage</name>
    <message>
        <source>Firmware %1 for the receiver</source>
        <translation>Micrologiciel %1 pour le récepteur</translation>
    </message>
    <message>
        <source>Firmware for the receiver</source>
        <translation>Micrologiciel pour le récepteur</translation>
    </message>
    <message>
        <source>Firmware %1 for the headset</source>
        <translation>Micrologiciel %1 pour le casque</translation>
    </message>
    <message>
        <source>Firmware for the headset</source>
        <translation>Micrologiciel pour le casque</translation>
    </message>
    <message>
        <source>Firmware %1 for either device</source>
        <translation>Micrologiciel %1 pour les deux appareils</translation>
    </message>
    <message>
        <source>Firmware for either device</source>
        <translation>Micrologiciel pour les deux appareils</translation>
    </message>
    <message>
        <source>Firmware for another device</source>
        <translation>Micrologiciel pour un autre appareil</translation>
    </message>
    <message>
        <source>Your receiver runs %1: this is an update.</source>
        <translation>Votre récepteur utilise la version %1&#xa0;: il s’agit d’une mise à jour.</translation>
    </message>
    <message>
        <source>Your headset runs %1: this is an update.</source>
        <translation>Votre casque utilise la version %1&#xa0;: il s’agit d’une mise à jour.</translation>
    </message>
    <message>
        <source>Your receiver runs %1 already: this installs it again.</source>
        <translation>Votre récepteur utilise déjà la version %1&#xa0;: elle sera réinstallée.</translation>
    </message>
    <message>
        <source>Your headset runs %1 already: this installs it again.</source>
        <translation>Votre casque utilise déjà la version %1&#xa0;: elle sera réinstallée.</translation>
    </message>
    <message>
        <source>Your receiver runs %1: this installs an older version.</source>
        <translation>Votre récepteur utilise la version %1&#xa0;: ceci installe une version plus ancienne.</translation>
    </message>
    <message>
        <source>Your headset runs %1: this installs an older version.</source>
        <translation>Votre casque utilise la version %1&#xa0;: ceci installe une version plus ancienne.</translation>
    </message>
    <message>
        <source>The version your receiver runs is not known.</source>
        <translation>La version de votre récepteur est inconnue.</translation>
    </message>
    <message>
        <source>The version your headset runs is not known.</source>
        <translation>La version de votre casque est inconnue.</translation>
    </message>
    <message>
        <source>Install from a file</source>
        <translation>Installer depuis un fichier</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>ANNULER</translation>
    </message>
    <message>
        <source>Goes back to the device without installing anything.</source>
        <translation>Revient à l’appareil sans rien installer.</translation>
    </message>
    <message>
        <source>INSTALL</source>
        <translation>INSTALLER</translation>
    </message>
    <message>
        <source>Installs the firmware in this file.</source>
        <translation>Installe le micrologiciel de ce fichier.</translation>
    </message>
</context>
<context>
    <name>MultiDevicePage</name>
    <message>
        <source>No serial number</source>
        <translation>Sans numéro de série</translation>
    </message>
    <message>
        <source>Headset %1, in update mode</source>
        <translation>Casque %1, en mode mise à jour</translation>
    </message>
    <message>
        <source>Receiver %1, in update mode</source>
        <translation>Récepteur %1, en mode mise à jour</translation>
    </message>
    <message>
        <source>Headset %1, firmware %2</source>
        <translation>Casque %1, micrologiciel %2</translation>
    </message>
    <message>
        <source>Receiver %1, firmware %2</source>
        <translation>Récepteur %1, micrologiciel %2</translation>
    </message>
    <message>
        <source>Headset %1</source>
        <translation>Casque %1</translation>
    </message>
    <message>
        <source>Receiver %1</source>
        <translation>Récepteur %1</translation>
    </message>
    <message>
        <source>In update mode</source>
        <translation>En mode mise à jour</translation>
    </message>
    <message>
        <source>Firmware %1</source>
        <translation>Micrologiciel %1</translation>
    </message>
    <message>
        <source>TRY AGAIN</source>
        <translation>RÉESSAYER</translation>
    </message>
    <message>
        <source>Checks again which devices are plugged in.</source>
        <translation>Vérifie à nouveau quels appareils sont branchés.</translation>
    </message>
    <message>
        <source>You have more than one receiver plugged in…</source>
        <translation>Plusieurs récepteurs sont branchés…</translation>
    </message>
    <message>
        <source>You have more than one headset plugged in…</source>
        <translation>Plusieurs casques sont branchés…</translation>
    </message>
    <message>
        <source>Please remove the receivers you do not wish to update right now.</source>
        <translation>Veuillez débrancher les récepteurs que vous ne souhaitez pas mettre à jour maintenant.</translation>
    </message>
    <message>
        <source>Please remove the headsets you do not wish to update right now.</source>
        <translation>Veuillez débrancher les casques que vous ne souhaitez pas mettre à jour maintenant.</translation>
    </message>
    <message>
        <source>Updates this device to firmware %1.</source>
        <translation>Met cet appareil à jour vers le micrologiciel %1.</translation>
    </message>
    <message>
        <source>No update for this device.</source>
        <translation>Aucune mise à jour pour cet appareil.</translation>
    </message>
</context>
<context>
    <name>NoDeviceRepairPage</name>
    <message>
        <source>TRY AGAIN</source>
        <translation>RÉESSAYER</translation>
    </message>
    <message>
        <source>Puts the receiver into pairing mode again.</source>
        <translation>Remet le récepteur en mode appairage.</translation>
    </message>
    <message>
        <source>Hmm. We’re not seeing your headset…</source>
        <translation>Hum. Nous ne trouvons pas votre casque…</translation>
    </message>
    <message>
        <source>Please make sure you pressed the pairing button and your headset’s light is blinking.</source>
        <translation>Vérifiez que vous avez bien appuyé sur le bouton d’appairage et que le voyant de votre casque clignote.</translation>
    </message>
</context>
<context>
    <name>ProgressPage</name>
    <message>
        <source>Less than a minute left</source>
        <translation>Moins d’une minute restante</translation>
    </message>
    <message>
        <source>About a minute left</source>
        <translation>Environ une minute restante</translation>
    </message>
    <message>
        <source>About %1 minutes left</source>
        <translation>Environ %1 minutes restantes</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Progression</translation>
    </message>
    <message>
        <source>Please wait</source>
        <translation>Veuillez patienter</translation>
    </message>
    <message>
        <source>Receiver update</source>
        <translation>Mise à jour du récepteur</translation>
    </message>
    <message>
        <source>Headset update</source>
        <translation>Mise à jour du casque</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>%1%</source>
        <translation>%1&#x202f;%</translation>
    </message>
    <message>
        <source>Getting started…</source>
        <translation>Préparation…</translation>
    </message>
    <message>
        <source>Updating your receiver…</source>
        <translation>Mise à jour de votre récepteur…</translation>
    </message>
    <message>
        <source>Updating your headset…</source>
        <translation>Mise à jour de votre casque…</translation>
    </message>
    <message>
        <source>Pairing your receiver with your headset…</source>
        <translation>Appairage de votre récepteur avec votre casque…</translation>
    </message>
    <message>
        <source>Pairing your headset with your receiver…</source>
        <translation>Appairage de votre casque avec votre récepteur…</translation>
    </message>
    <message>
        <source>Rebooting your receiver…</source>
        <translation>Redémarrage de votre récepteur…</translation>
    </message>
    <message>
        <source>Rebooting your headset…</source>
        <translation>Redémarrage de votre casque…</translation>
    </message>
    <message>
        <source>Please keep your receiver plugged in during the entire process.</source>
        <translation>Veuillez laisser votre récepteur branché pendant toute la durée de l’opération.</translation>
    </message>
    <message>
        <source>Please keep your headset plugged in during the entire process.</source>
        <translation>Veuillez laisser votre casque branché pendant toute la durée de l’opération.</translation>
    </message>
</context>
<context>
    <name>ReceiverPage</name>
    <message>
        <source>Receiver</source>
        <translation>Récepteur</translation>
    </message>
    <message>
        <source>Please choose an option to begin.</source>
        <translation>Veuillez choisir une option pour commencer.</translation>
    </message>
    <message>
        <source>Picture of the receiver</source>
        <translation>Illustration du récepteur</translation>
    </message>
    <message>
        <source>%1 available</source>
        <translation>%1 disponible</translation>
    </message>
    <message>
        <source>RE-PAIR</source>
        <translation>RÉAPPAIRER</translation>
    </message>
    <message>
        <source>Pairs the receiver with the headset again.</source>
        <translation>Appaire à nouveau le récepteur avec le casque.</translation>
    </message>
    <message>
        <source>DONE</source>
        <translation>TERMINÉ</translation>
    </message>
    <message>
        <source>Goes back to the start page.</source>
        <translation>Revient à la page d’accueil.</translation>
    </message>
    <message>
        <source>Install from a file…</source>
        <translation>Installer depuis un fichier…</translation>
    </message>
    <message>
        <source>Installs firmware from a .dfu file that you choose.</source>
        <translation>Installe le micrologiciel d’un fichier .dfu de votre choix.</translation>
    </message>
    <message>
        <source>Pellora is not allowed to use this receiver yet: unplug it and plug it in again. If this page stays, Pellora needs to be given access once.</source>
        <translation>Pellora n’a pas encore le droit d’utiliser ce récepteur : débranchez-le puis rebranchez-le. Si cette page reste affichée, il faut donner une fois l’accès à Pellora.</translation>
    </message>
    <message>
        <source>Pellora can’t open your receiver. Unplug it and plug it in again.</source>
        <translation>Pellora ne peut pas ouvrir votre récepteur. Débranchez-le puis rebranchez-le.</translation>
    </message>
    <message>
        <source>Your receiver isn’t answering. Unplug it and plug it in again.</source>
        <translation>Votre récepteur ne répond pas. Débranchez-le puis rebranchez-le.</translation>
    </message>
    <message>
        <source>Your receiver can’t be paired during the update.</source>
        <translation>Votre récepteur ne peut pas être appairé pendant la mise à jour.</translation>
    </message>
    <message>
        <source>Your receiver is up to date. You can still re-pair it.</source>
        <translation>Votre récepteur est à jour. Vous pouvez tout de même l’appairer à nouveau.</translation>
    </message>
    <message>
        <source>How to fix this</source>
        <translation>Comment y remédier</translation>
    </message>
    <message>
        <source>Opens the guide to giving Pellora access to the device, in your browser.</source>
        <translation>Ouvre dans votre navigateur le guide pour donner à Pellora l’accès à l’appareil.</translation>
    </message>
    <message>
        <source>The update to firmware %1 did not finish. UPDATE finishes it.</source>
        <translation>La mise à jour vers le micrologiciel %1 ne s’est pas terminée. METTRE À JOUR la termine.</translation>
    </message>
</context>
<context>
    <name>RepairBackground</name>
    <message>
        <source>The headset’s ear cup, its pairing button circled</source>
        <translation>L’écouteur du casque, son bouton d’appairage entouré</translation>
    </message>
</context>
<context>
    <name>RepairPage</name>
    <message>
        <source>Re-pair</source>
        <translation>Réappairage</translation>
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
        <translation>SUIVANT</translation>
    </message>
    <message>
        <source>Puts the receiver into pairing mode.</source>
        <translation>Met le récepteur en mode appairage.</translation>
    </message>
    <message>
        <source>Go ahead and turn on your headset.</source>
        <translation>Allumez votre casque.</translation>
    </message>
    <message>
        <source>Press the pairing button to put your headset in pairing mode. The light will begin blinking.</source>
        <translation>Appuyez sur le bouton d’appairage pour mettre votre casque en mode appairage. Le voyant se met à clignoter.</translation>
    </message>
    <message>
        <source>Press NEXT to put your receiver into pairing mode.</source>
        <translation>Appuyez sur SUIVANT pour mettre votre récepteur en mode appairage.</translation>
    </message>
</context>
<context>
    <name>RepairWorker</name>
    <message>
        <source>Pellora couldn’t open your receiver.</source>
        <translation>Pellora n’a pas pu ouvrir votre récepteur.</translation>
    </message>
    <message>
        <source>Your receiver didn’t take the pairing request.</source>
        <translation>Votre récepteur n’a pas accepté la demande d’appairage.</translation>
    </message>
    <message>
        <source>Your receiver stopped answering.</source>
        <translation>Votre récepteur ne répond plus.</translation>
    </message>
    <message>
        <source>Your receiver found no headset in the time a pairing may take.</source>
        <translation>Votre récepteur n’a trouvé aucun casque dans le temps que peut durer un appairage.</translation>
    </message>
</context>
<context>
    <name>SupportLink</name>
    <message>
        <source>Still having trouble?</source>
        <translation>Toujours un problème&#x202f;?</translation>
    </message>
    <message>
        <source>Help me</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>Opens the support page in your browser.</source>
        <translation>Ouvre la page d’assistance dans votre navigateur.</translation>
    </message>
    <message>
        <source>Open this page in a browser:</source>
        <translation>Ouvrez cette page dans un navigateur&#xa0;:</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Copies the address.</source>
        <translation>Copie l’adresse.</translation>
    </message>
</context>
<context>
    <name>UpdateButton</name>
    <message>
        <source>UPDATE</source>
        <translation>METTRE À JOUR</translation>
    </message>
    <message>
        <source>Installs the new firmware.</source>
        <translation>Installe le nouveau micrologiciel.</translation>
    </message>
</context>
<context>
    <name>UpdateWorker</name>
    <message>
        <source>Your receiver didn’t switch to its update mode in time.</source>
        <translation>Votre récepteur n’est pas passé à temps en mode mise à jour.</translation>
    </message>
    <message>
        <source>Your headset didn’t switch to its update mode in time.</source>
        <translation>Votre casque n’est pas passé à temps en mode mise à jour.</translation>
    </message>
    <message>
        <source>Pellora couldn’t connect to your receiver in its update mode.</source>
        <translation>Pellora n’a pas pu se connecter à votre récepteur en mode mise à jour.</translation>
    </message>
    <message>
        <source>Pellora couldn’t connect to your headset in its update mode.</source>
        <translation>Pellora n’a pas pu se connecter à votre casque en mode mise à jour.</translation>
    </message>
    <message>
        <source>The firmware file can’t be read.</source>
        <translation>Impossible de lire le fichier de micrologiciel.</translation>
    </message>
    <message>
        <source>Pellora couldn’t write a temporary copy of the firmware.</source>
        <translation>Pellora n’a pas pu écrire de copie temporaire du micrologiciel.</translation>
    </message>
    <message>
        <source>Your receiver refused this firmware.</source>
        <translation>Votre récepteur a refusé ce micrologiciel.</translation>
    </message>
    <message>
        <source>Your headset refused this firmware.</source>
        <translation>Votre casque a refusé ce micrologiciel.</translation>
    </message>
    <message>
        <source>Your receiver didn’t restart after the update.</source>
        <translation>Votre récepteur n’a pas redémarré après la mise à jour.</translation>
    </message>
    <message>
        <source>Your headset didn’t restart after the update.</source>
        <translation>Votre casque n’a pas redémarré après la mise à jour.</translation>
    </message>
    <message>
        <source>The transfer to your receiver failed.</source>
        <translation>Le transfert vers votre récepteur a échoué.</translation>
    </message>
    <message>
        <source>The transfer to your headset failed.</source>
        <translation>Le transfert vers votre casque a échoué.</translation>
    </message>
    <message>
        <source>Your receiver was unplugged during the update.</source>
        <translation>Votre récepteur a été débranché pendant la mise à jour.</translation>
    </message>
    <message>
        <source>Your headset was unplugged during the update.</source>
        <translation>Votre casque a été débranché pendant la mise à jour.</translation>
    </message>
    <message>
        <source>Your receiver didn’t come back after the update.</source>
        <translation>Votre récepteur n’est pas revenu après la mise à jour.</translation>
    </message>
    <message>
        <source>Your headset didn’t come back after the update.</source>
        <translation>Votre casque n’est pas revenu après la mise à jour.</translation>
    </message>
    <message>
        <source>Your receiver came back but didn’t tell which firmware it runs.</source>
        <translation>Votre récepteur est revenu, mais n’a pas indiqué quel micrologiciel il utilise.</translation>
    </message>
    <message>
        <source>Your headset came back but didn’t tell which firmware it runs.</source>
        <translation>Votre casque est revenu, mais n’a pas indiqué quel micrologiciel il utilise.</translation>
    </message>
    <message>
        <source>Your receiver came back running firmware %1, not %2.</source>
        <translation>Votre récepteur est revenu avec le micrologiciel %1 au lieu de %2.</translation>
    </message>
    <message>
        <source>Your headset came back running firmware %1, not %2.</source>
        <translation>Votre casque est revenu avec le micrologiciel %1 au lieu de %2.</translation>
    </message>
</context>
<context>
    <name>WelcomePage</name>
    <message>
        <source>The latest and greatest.</source>
        <translation>Toujours à la pointe.</translation>
    </message>
    <message>
        <source>Shows the receiver’s firmware, to update it or pair it with the headset again.</source>
        <translation>Affiche le micrologiciel du récepteur, pour le mettre à jour ou l’appairer à nouveau avec le casque.</translation>
    </message>
    <message>
        <source>Shows the headset’s firmware, to update it.</source>
        <translation>Affiche le micrologiciel du casque, pour le mettre à jour.</translation>
    </message>
    <message>
        <source>Choose a product to begin. Please connect your headset via USB cable to update.</source>
        <translation>Choisissez un produit pour commencer. Pour le mettre à jour, branchez votre casque par câble USB.</translation>
    </message>
    <message>
        <source>Please connect a product to start. The headset should be connected via USB cable to update.</source>
        <translation>Veuillez brancher un produit pour commencer. Pour sa mise à jour, le casque doit être branché par câble USB.</translation>
    </message>
    <message>
        <source>No receiver connected</source>
        <translation>Aucun récepteur connecté</translation>
    </message>
    <message>
        <source>No headset connected</source>
        <translation>Aucun casque connecté</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Pellora can’t close until the re-pair is finished.</source>
        <translation>Pellora ne peut pas se fermer avant la fin de l’appairage.</translation>
    </message>
    <message>
        <source>Pellora can’t close until the update is finished.</source>
        <translation>Pellora ne peut pas se fermer avant la fin de la mise à jour.</translation>
    </message>
    <message>
        <source>Pellora was asked to close: stopping the re-pair safely…</source>
        <translation>Pellora doit se fermer : arrêt de l’appairage en toute sécurité…</translation>
    </message>
    <message>
        <source>Pellora was asked to close: stopping the update safely…</source>
        <translation>Pellora doit se fermer : arrêt de la mise à jour en toute sécurité…</translation>
    </message>
</context>
</TS>
