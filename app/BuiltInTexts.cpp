#include "app/BuiltInTexts.h"

namespace {

constexpr BUILTIN_TEXT kTexts[] = {
    {u"C_OK", u"OK", u"OK"},
    {u"C_CANCEL", u"Abbrechen", u"Cancel"},
    {u"E_CONNECTION_TEST_FAILED", u"Verbindungstest fehlgeschlagen", u"Connection Test Failed"},
    {u"E_FILE_NOT_FOUND", u"Datei nicht gefunden", u"File Not Found"},
    {u"E_FILE_NOT_FOUND_TERMINATING",
     u"Die Datei \"%s\" wurde nicht gefunden.\r\nDie Installation wird abgebrochen.",
     u"The file \"%s\" could not be found.\r\nThe installation will be terminated."},
    {u"E_INSTALLATION_ERROR", u"Installationsfehler", u"Installation Error"},
    {u"E_INSTALL_COMPONENT_ERROR", u"Bei der Installation der Komponente ist ein Fehler aufgetreten.",
     u"An error occured while installing the component."},
    {u"E_DOWNLOAD_FAILED", u"Download fehlgeschlagen", u"Download Failed"},
    {u"E_UNKNOWN_DOWNLOAD_ERROR_DESC", u"Der Download wurde aufgrund eines unbekannten Fehlers abgebrochen.",
     u"The download failed due to an unknown error."},
    {u"E_DOWNLOAD_TOO_LARGE", u"Die Datei ist größer als die erlaubten %s Bytes.",
     u"The file is larger than the allowed %s bytes."},
    {u"E_NOT_ENOUGH_DISK_SPACE",
     u"Im temporären Ordner ist nicht genug Platz frei: %s Bytes werden benötigt, %s Bytes sind frei.",
     u"There is not enough free space in the temporary folder: %s bytes are needed, %s bytes are free."},
    {u"E_DIGEST_MISMATCH",
     u"Die Datei ist nicht die in der Beschreibung genannte: Ihre SHA-256-Prüfsumme weicht ab. Sie wird "
     u"nicht verwendet.",
     u"The file is not the one the description names: its SHA-256 digest differs. It is not used."},
    {u"E_DESCRIPTION_INVALID_DIGEST_0",
     u"Die Beschreibung \"%s\" ist fehlerhaft: Das sha256-Attribut einer Datei enthält nicht genau 64 "
     u"Hexadezimalziffern.",
     u"The description \"%s\" is faulty: the sha256 attribute of a file does not hold exactly 64 "
     u"hexadecimal digits."},
    {u"E_DESCRIPTION_NAME_TOO_LONG_0",
     u"Die Beschreibung \"%s\" ist fehlerhaft: Der Name einer Datei ist länger als 259 Zeichen.",
     u"The description \"%s\" is faulty: the name of a file is longer than 259 characters."},
    {u"E_RESERVED_FILE_NAME_0",
     u"Der Dateiname \"%s\" ist der Protokolldatei dieses Programms vorbehalten; die Datei wird nicht "
     u"heruntergeladen.",
     u"The file name \"%s\" is reserved for the trace file of this program; the file is not downloaded."},
    {u"E_TEMP_FOLDER_UNSAFE", u"Temporärer Ordner nicht sicher", u"Temporary Folder Not Safe"},
    {u"E_TEMP_FOLDER_UNSAFE_0",
     u"Der temporäre Ordner \"%s\" kann nicht sicher verwendet werden: Er muss ein echter Ordner "
     u"(keine Verknüpfung) sein, der Ihnen gehört und auf den sonst niemand zugreifen darf.\r\n"
     u"Die Installation wird abgebrochen.",
     u"The temporary folder \"%s\" cannot be used safely: it must be a real folder (not a link) that belongs "
     u"to you and that nobody else may access.\r\nThe installation will be terminated."},
    {u"E_SAVE_PROXY_SETTINGS_FAILED", u"Die Proxy-Einstellungen konnten nicht gespeichert werden.",
     u"The proxy settings could not be saved."},
    {u"I_CONNECTION_TEST_SUCCESSFUL", u"Verbindungstest erfolgreich", u"Connection Test Successful"},
    {u"I_CONNECTION_TEST_SUCCESSFUL_DESC", u"Die Verbindung wurde erfolgreich hergestellt.",
     u"The connection has been successfully established."},
    {u"L_PROXY_CONFIGURATION", u"Proxy-Konfiguration", u"Proxy Configuration"},
    {u"L_COMPONENT_INSTALLATION", u"Komponenteninstallation", u"Component Installation"},
    {u"L_CONFIGURE_PROXY_SETTINGS", u"Proxy-Einstellungen festlegen", u"Configure Proxy Settings"},
    {u"L_CONFIGURE_PROXY_SETTINGS_DESC",
     u"Falls Sie einen Proxy-Server verwenden, aktivieren Sie bitte die Option \"Proxy-Server verwenden\", "
     u"und "
     u"passen Sie die Einstellungen Ihrer Konfiguration entsprechend an.",
     u"If you are using a proxy server, please enable the \"Use Proxy Server\" checkbox below and adjust the "
     u"settings according to your configuration."},
    {u"L_USE_PROXY_SERVER", u"Proxy-Server verwenden", u"Use Proxy Server"},
    {u"L_PROXY_SERVER_ADDRESS", u"Proxy-Server-Addresse", u"Proxy Server Address"},
    {u"L_AUTHENTICATION_REQUIRED", u"Anmeldung erforderlich", u"Authentication Required"},
    {u"L_USERNAME", u"Benutzer", u"Username"},
    {u"L_PASSWORD", u"Kennwort", u"Password"},
    {u"L_TEST_SETTINGS", u"Einstellungen testen", u"Test Settings"},
    {u"L_INITIALISING_COMPONENT_0", u"Komponente \"%s\" wird initialisiert...",
     u"Initialising component \"%s\"..."},
    {u"L_DOWNLOADING_0", u"%s wird heruntergeladen...", u"Downloading %s..."},
    {u"L_INSTALLING_0", u"%s wird installiert...", u"Installing %s..."},
    {u"L_REMOVING_TEMP_FILES", u"Temporäre Dateien werden entfernt...", u"Removing temporary files..."},
    {u"L_DOWNLOAD_SPEED", u"Downloadrate: %s/s", u"Download speed: %s/s"},
    {u"L_ESTIMATED_TIME_REMAINING", u"Ungefähr %s verbleibend.", u"About %s remaining."},
    {u"Q_ABORT_INSTALLATION", u"Installation abbrechen?", u"Abort Installation?"},
    {u"Q_ABORT_INSTALLATION_DESC", u"Sind Sie sicher, dass Sie die Installation abbrechen möchten?",
     u"Are you sure you want to abort the installation?"},
    {u"W_REBOOT_REQUIRED_TERMINATING",
     u"Die Komponente erfordert einen Neustart des Systems.\r\nDie Installation wird abgebrochen.",
     u"The component requires a reboot of the system.\r\nThe installation will be terminated."},
    // Texts of this system beyond the original table.
    {u"E_PROXY_CREDENTIALS_REQUIRED",
     u"Ein Proxy-Server verlangt eine Anmeldung, es ist aber kein Proxy-Server eingestellt.\r\n"
     u"Starten Sie Fennick mit /proxy, um die Proxy-Einstellungen einzugeben.",
     u"A proxy server demands credentials, but no proxy server is configured.\r\n"
     u"Start Fennick with /proxy to enter the proxy settings."},
    {u"E_DESCRIPTION_UNREADABLE_0",
     u"Die Beschreibung \"%s\" konnte nicht gelesen werden: Sie ist leer, unvollständig oder kein gültiges "
     u"XML-Dokument.",
     u"The description \"%s\" could not be read: it is empty, cut short or not a valid XML document."},
    {u"E_PROXY_ADDRESS_TOO_LONG", u"Die Proxy-Server-Adresse ist länger als 259 Zeichen.",
     u"The proxy address is longer than 259 characters."},
    {u"E_PROXY_USERNAME_TOO_LONG", u"Der Benutzername für den Proxy-Server ist länger als 259 Zeichen.",
     u"The proxy user name is longer than 259 characters."},
    {u"E_PROXY_PASSWORD_TOO_LONG", u"Das Kennwort für den Proxy-Server ist länger als 259 Zeichen.",
     u"The proxy password is longer than 259 characters."},
    {u"E_INSTALLATION_RUNNING", u"Installation läuft bereits", u"Installation Already Running"},
    {u"E_INSTALLATION_RUNNING_DESC",
     u"Eine andere Installation läuft bereits. Bitte warten Sie, bis sie beendet ist, und starten Sie "
     u"Fennick dann erneut.",
     u"Another installation is already running. Please wait until it has finished, then start Fennick "
     u"again."},
    {u"E_SINGLE_RUN_LOCK_UNUSABLE", u"Installationssperre nicht verwendbar", u"Installation Lock Not Usable"},
    {u"E_SINGLE_RUN_LOCK_UNUSABLE_0",
     u"Die Sperre \"%s\", die nur eine Installation zur selben Zeit zulässt, kann nicht verwendet werden: "
     u"Sie muss eine gewöhnliche Datei in einem Ordner sein, der Ihnen gehört und auf den sonst niemand "
     u"zugreifen darf.\r\nDie Installation wird abgebrochen.",
     u"The lock \"%s\", which lets only one installation run at a time, cannot be used: it must be a plain "
     u"file in a folder that belongs to you and that nobody else may access.\r\nThe installation will be "
     u"terminated."},
};

} // namespace

std::span<const BUILTIN_TEXT> BuiltInTexts() {
    return kTexts;
}
