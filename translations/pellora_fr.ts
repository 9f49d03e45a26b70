<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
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
    <name>ErrorPage</name>
    <message>
        <source>Something went wrong...</source>
        <translation>Un problème est survenu…</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>Please keep your receiver plugged in during the
entire process.</source>
        <translation>Veuillez laisser votre récepteur branché pendant
toute la durée de l’opération.</translation>
    </message>
    <message>
        <source>Please keep your headset plugged in during the
entire process.</source>
        <translation>Veuillez laisser votre casque branché pendant
toute la durée de l’opération.</translation>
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
        <source>Make sure your headset stays plugged via USB cable
during the update.</source>
        <translation>Veillez à ce que votre casque reste branché par câble USB
pendant la mise à jour.</translation>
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
        <source>You have more than one
receiver plugged in...</source>
        <translation>Plusieurs récepteurs
sont branchés…</translation>
    </message>
    <message>
        <source>You have more than one
headset plugged in...</source>
        <translation>Plusieurs casques
sont branchés…</translation>
    </message>
    <message>
        <source>Please remove the receivers you do not wish
to update right now.</source>
        <translation>Veuillez débrancher les récepteurs que vous ne
souhaitez pas mettre à jour maintenant.</translation>
    </message>
    <message>
        <source>Please remove the headsets you do not wish
to update right now.</source>
        <translation>Veuillez débrancher les casques que vous ne
souhaitez pas mettre à jour maintenant.</translation>
    </message>
    <message>
        <source>TRY AGAIN</source>
        <translation>RÉESSAYER</translation>
    </message>
    <message>
        <source>Checks again which devices are plugged in.</source>
        <translation>Vérifie à nouveau quels appareils sont branchés.</translation>
    </message>
</context>
<context>
    <name>NoDeviceRepairPage</name>
    <message>
        <source>Hmm. We’re not seeing your
headset...</source>
        <translation>Hum. Nous ne trouvons pas
votre casque…</translation>
    </message>
    <message>
        <source>Please make sure you pressed
the pairing mode button and
your device is blinking.</source>
        <translation>Vérifiez que vous avez bien appuyé sur le bouton d’appairage et que votre appareil clignote.</translation>
    </message>
    <message>
        <source>TRY AGAIN</source>
        <translation>RÉESSAYER</translation>
    </message>
    <message>
        <source>Puts the receiver into pairing mode again.</source>
        <translation>Remet le récepteur en mode appairage.</translation>
    </message>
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
</context>
<context>
    <name>ProgressPage</name>
    <message>
        <source>Getting started...</source>
        <translation>Préparation…</translation>
    </message>
    <message>
        <source>Updating your receiver...</source>
        <translation>Mise à jour de votre récepteur…</translation>
    </message>
    <message>
        <source>Updating your headset...</source>
        <translation>Mise à jour de votre casque…</translation>
    </message>
    <message>
        <source>Repairing your receiver...</source>
        <translation>Appairage de votre récepteur…</translation>
    </message>
    <message>
        <source>Repairing your headset...</source>
        <translation>Appairage de votre casque…</translation>
    </message>
    <message>
        <source>Rebooting your receiver...</source>
        <translation>Redémarrage de votre récepteur…</translation>
    </message>
    <message>
        <source>Rebooting your headset...</source>
        <translation>Redémarrage de votre casque…</translation>
    </message>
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
        <source>Please keep your receiver plugged in during the
entire process.</source>
        <translation>Veuillez laisser votre récepteur branché pendant
toute la durée de l’opération.</translation>
    </message>
    <message>
        <source>Please keep your headset plugged in during the
entire process.</source>
        <translation>Veuillez laisser votre casque branché pendant
toute la durée de l’opération.</translation>
    </message>
</context>
<context>
    <name>ReceiverPage</name>
    <message>
        <source>Receiver</source>
        <translation>Récepteur</translation>
    </message>
    <message>
        <source>Your receiver can’t be paired during the
update.</source>
        <translation>Votre récepteur ne peut pas être appairé
pendant la mise à jour.</translation>
    </message>
    <message>
        <source>Your receiver is up to date.
You can still re-pair it.</source>
        <translation>Votre récepteur est à jour.
Vous pouvez tout de même l’appairer à nouveau.</translation>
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
        <source>Go ahead and turn on your
headset</source>
        <translation>Allumez votre casque</translation>
    </message>
    <message>
        <source>2.</source>
        <translation>2.</translation>
    </message>
    <message>
        <source>Press the pairing button to
put headset in pairing mode.
The light will begin blinking</source>
        <translation>Appuyez sur le bouton d’appairage pour mettre le casque en mode appairage. Le voyant se met à clignoter</translation>
    </message>
    <message>
        <source>3.</source>
        <translation>3.</translation>
    </message>
    <message>
        <source>Click next to put your receiver
into pairing mode</source>
        <translation>Cliquez sur SUIVANT pour mettre votre récepteur en mode appairage</translation>
    </message>
    <message>
        <source>NEXT</source>
        <translation>SUIVANT</translation>
    </message>
    <message>
        <source>Puts the receiver into pairing mode.</source>
        <translation>Met le récepteur en mode appairage.</translation>
    </message>
</context>
<context>
    <name>UpdateButton</name>
    <message>
        <source>UPDATE</source>
        <translation>METTRE À JOUR</translation>
    </message>
    <message>
        <source>Installs the new firmware. Hold Alt to choose a firmware file instead.</source>
        <translation>Installe le nouveau micrologiciel. Maintenez la touche Alt pour choisir plutôt un fichier de micrologiciel.</translation>
    </message>
</context>
<context>
    <name>WelcomePage</name>
    <message>
        <source>The latest and greatest.</source>
        <translation>Toujours à la pointe.</translation>
    </message>
    <message>
        <source>Choose a product to begin. Please connect
your headset via USB cable to update.</source>
        <translation>Choisissez un produit pour commencer. Pour le mettre à jour,
branchez votre casque par câble USB.</translation>
    </message>
    <message>
        <source>Please connect a product to start. Headset
should be connected via USB cable to update.</source>
        <translation>Veuillez brancher un produit pour commencer. Pour sa mise
à jour, le casque doit être branché par câble USB.</translation>
    </message>
    <message>
        <source>No receiver
connected</source>
        <translation>Aucun récepteur
connecté</translation>
    </message>
    <message>
        <source>Shows the receiver’s firmware, to update it or pair it with the headset again.</source>
        <translation>Affiche le micrologiciel du récepteur, pour le mettre à jour ou l’appairer à nouveau avec le casque.</translation>
    </message>
    <message>
        <source>No headset
connected</source>
        <translation>Aucun casque
connecté</translation>
    </message>
    <message>
        <source>Shows the headset’s firmware, to update it.</source>
        <translation>Affiche le micrologiciel du casque, pour le mettre à jour.</translation>
    </message>
</context>
</TS>
