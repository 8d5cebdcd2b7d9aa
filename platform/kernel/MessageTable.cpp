#include "platform/kernel/MessageTable.h"

#include "platform/kernel/LastError.h"
#include "platform/kernel/TrustErrors.h"

namespace platform {

namespace {

// Our own wording; each text ends in CR LF like the platform's.
constexpr SystemMessage kMessages[] = {
    // Kernel: files and processes
    {ERROR_INVALID_FUNCTION, u"Incorrect function.\r\n", u"Unzulässige Funktion.\r\n"},
    {ERROR_FILE_NOT_FOUND, u"The system cannot find the file specified.\r\n",
     u"Das System kann die angegebene Datei nicht finden.\r\n"},
    {ERROR_PATH_NOT_FOUND, u"The system cannot find the path specified.\r\n",
     u"Das System kann den angegebenen Pfad nicht finden.\r\n"},
    {ERROR_TOO_MANY_OPEN_FILES, u"The system cannot open the file.\r\n",
     u"Das System kann die Datei nicht öffnen.\r\n"},
    {ERROR_ACCESS_DENIED, u"Access is denied.\r\n", u"Zugriff verweigert\r\n"},
    {ERROR_INVALID_HANDLE, u"The handle is invalid.\r\n", u"Das Handle ist ungültig.\r\n"},
    {ERROR_NOT_ENOUGH_MEMORY, u"Not enough memory resources are available to process this command.\r\n",
     u"Für diesen Befehl ist nicht genügend Speicher verfügbar.\r\n"},
    {ERROR_BAD_FORMAT, u"An attempt was made to load a program with an incorrect format.\r\n",
     u"Es wurde versucht, ein Programm mit einem falschen Format zu laden.\r\n"},
    {ERROR_WRITE_PROTECT, u"The media is write protected.\r\n", u"Der Datenträger ist schreibgeschützt.\r\n"},
    {ERROR_GEN_FAILURE, u"A device attached to the system is not functioning.\r\n",
     u"Ein an das System angeschlossenes Gerät funktioniert nicht.\r\n"},
    {ERROR_SHARING_VIOLATION, u"The process cannot access the file because it is being used by another process.\r\n",
     u"Der Prozess kann nicht auf die Datei zugreifen, da sie von einem anderen Prozess verwendet wird.\r\n"},
    {ERROR_HANDLE_EOF, u"Reached the end of the file.\r\n", u"Das Dateiende wurde erreicht.\r\n"},
    {ERROR_NOT_SUPPORTED, u"The request is not supported.\r\n", u"Die Anforderung wird nicht unterstützt.\r\n"},
    {ERROR_FILE_EXISTS, u"The file exists.\r\n", u"Die Datei ist vorhanden.\r\n"},
    {ERROR_INVALID_PARAMETER, u"The parameter is incorrect.\r\n", u"Falscher Parameter.\r\n"},
    {ERROR_BROKEN_PIPE, u"The pipe has been ended.\r\n", u"Die Pipe wurde beendet.\r\n"},
    {ERROR_DISK_FULL, u"There is not enough space on the disk.\r\n",
     u"Auf dem Datenträger ist nicht genügend Speicherplatz vorhanden.\r\n"},
    {ERROR_INSUFFICIENT_BUFFER, u"The data area passed to a system call is too small.\r\n",
     u"Der an einen Systemaufruf übergebene Datenbereich ist zu klein.\r\n"},
    {ERROR_INVALID_NAME, u"The filename, directory name, or volume label syntax is incorrect.\r\n",
     u"Die Syntax für den Dateinamen, Verzeichnisnamen oder die Datenträgerbezeichnung ist falsch.\r\n"},
    {ERROR_MOD_NOT_FOUND, u"The specified module could not be found.\r\n",
     u"Das angegebene Modul wurde nicht gefunden.\r\n"},
    {ERROR_PROC_NOT_FOUND, u"The specified procedure could not be found.\r\n",
     u"Die angegebene Prozedur wurde nicht gefunden.\r\n"},
    {ERROR_DIR_NOT_EMPTY, u"The directory is not empty.\r\n", u"Das Verzeichnis ist nicht leer.\r\n"},
    {ERROR_BAD_PATHNAME, u"The specified path is invalid.\r\n", u"Der angegebene Pfad ist ungültig.\r\n"},
    {ERROR_ALREADY_EXISTS, u"Cannot create a file when that file already exists.\r\n",
     u"Eine Datei kann nicht erstellt werden, wenn sie bereits vorhanden ist.\r\n"},
    {ERROR_BAD_EXE_FORMAT, u"The file is not a valid program for this system.\r\n",
     u"Die Datei ist kein gültiges Programm für dieses System.\r\n"},
    {ERROR_FILENAME_EXCED_RANGE, u"The filename or extension is too long.\r\n",
     u"Der Dateiname oder die Erweiterung ist zu lang.\r\n"},
    {ERROR_MORE_DATA, u"More data is available.\r\n", u"Weitere Daten sind verfügbar.\r\n"},
    {ERROR_NO_MORE_ITEMS, u"No more data is available.\r\n", u"Es sind keine weiteren Daten vorhanden.\r\n"},
    {ERROR_DIRECTORY, u"The directory name is invalid.\r\n", u"Der Verzeichnisname ist ungültig.\r\n"},
    {ERROR_IO_DEVICE, u"The request could not be performed because of an I/O device error.\r\n",
     u"Die Anforderung konnte wegen eines E/A-Gerätefehlers nicht ausgeführt werden.\r\n"},
    {ERROR_NO_ASSOCIATION, u"No application is associated with the specified file for this operation.\r\n",
     u"Der angegebenen Datei ist keine Anwendung für diesen Vorgang zugeordnet.\r\n"},
    {ERROR_CANCELLED, u"The operation was canceled by the user.\r\n",
     u"Der Vorgang wurde vom Benutzer abgebrochen.\r\n"},
    {static_cast<DWORD>(E_INVALIDARG), u"One or more arguments are not valid.\r\n",
     u"Mindestens ein Argument ist ungültig.\r\n"},

    // Trust check for signed code
    {static_cast<DWORD>(TRUST_E_PROVIDER_UNKNOWN), u"The requested trust check is not known.\r\n",
     u"Die angeforderte Vertrauensprüfung ist unbekannt.\r\n"},
    {static_cast<DWORD>(TRUST_E_SUBJECT_FORM_UNKNOWN), u"The trust check does not support this kind of subject.\r\n",
     u"Die Vertrauensprüfung unterstützt diese Art von Objekt nicht.\r\n"},
    {static_cast<DWORD>(TRUST_E_NOSIGNATURE), u"No signature was found for the file.\r\n",
     u"Für die Datei wurde keine Signatur gefunden.\r\n"},
    {static_cast<DWORD>(CERT_E_EXPIRED), u"A certificate of the signature has expired or is not yet valid.\r\n",
     u"Ein Zertifikat der Signatur ist abgelaufen oder noch nicht gültig.\r\n"},
    {static_cast<DWORD>(CERT_E_UNTRUSTEDROOT),
     u"The certificate chain of the signature ends in a certificate that is not trusted.\r\n",
     u"Die Zertifikatkette der Signatur endet in einem Zertifikat, dem nicht vertraut wird.\r\n"},
    {static_cast<DWORD>(CERT_E_CHAINING),
     u"No certificate chain could be built from the signer to a trusted certificate.\r\n",
     u"Vom Signierer konnte keine Zertifikatkette zu einem vertrauenswürdigen Zertifikat gebildet werden.\r\n"},
    {static_cast<DWORD>(CERT_E_REVOKED), u"A certificate of the signature has been revoked by its issuer.\r\n",
     u"Ein Zertifikat der Signatur wurde von seinem Aussteller widerrufen.\r\n"},
    {static_cast<DWORD>(CERT_E_REVOCATION_FAILURE),
     u"The revocation status of a certificate of the signature could not be checked.\r\n",
     u"Der Sperrstatus eines Zertifikats der Signatur konnte nicht geprüft werden.\r\n"},
    {static_cast<DWORD>(CERT_E_WRONG_USAGE), u"The signer's certificate is not valid for signing code.\r\n",
     u"Das Zertifikat des Signierers ist nicht zum Signieren von Code zugelassen.\r\n"},
    {static_cast<DWORD>(TRUST_E_NO_SIGNER_CERT), u"The signer's certificate was not found in the signature.\r\n",
     u"Das Zertifikat des Signierers wurde in der Signatur nicht gefunden.\r\n"},
    {static_cast<DWORD>(TRUST_E_CERT_SIGNATURE), u"The signature of a certificate could not be verified.\r\n",
     u"Die Signatur eines Zertifikats konnte nicht überprüft werden.\r\n"},
    {static_cast<DWORD>(TRUST_E_BAD_DIGEST),
     u"The contents of the file do not match its signature; the file may have been altered.\r\n",
     u"Der Inhalt der Datei stimmt nicht mit ihrer Signatur überein; die Datei wurde möglicherweise verändert.\r\n"},
    {static_cast<DWORD>(CRYPT_E_BAD_MSG), u"The signature file does not hold a well-formed signature.\r\n",
     u"Die Signaturdatei enthält keine korrekt aufgebaute Signatur.\r\n"},
};

} // namespace

std::span<const SystemMessage> systemMessages() { return kMessages; }

} // namespace platform
