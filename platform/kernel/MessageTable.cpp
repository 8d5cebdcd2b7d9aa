/*
 * Holds the fixed table of message texts, pairing an error code with its English and German
 * wording, and hands it out read-only. systemMessageText walks the table from the start and takes
 * the first entry whose code matches, so a second entry for the same code would never be reached.
 * The order of entries does not matter to that search. Both texts of an entry must be filled in,
 * because an empty one is reported as ERROR_MR_MID_NOT_FOUND, and both carry their own CR LF,
 * which FormatMessageW copies and counts without adding one.
 */
#include "platform/kernel/MessageTable.h"

#include "platform/kernel/LastError.h"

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
    {ERROR_INVALID_DATA, u"The data is invalid.\r\n", u"Die Daten sind ungültig.\r\n"},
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
    // Registry
    {ERROR_BADKEY, u"The configuration registry key is invalid.\r\n",
     u"Der Registrierungsschlüssel ist ungültig.\r\n"},
    {ERROR_REGISTRY_CORRUPT, u"The registry hive cannot be read because its file is damaged.\r\n",
     u"Die Registrierungsstruktur kann nicht gelesen werden, weil ihre Datei beschädigt ist.\r\n"},
    {ERROR_KEY_DELETED, u"The registry key has been deleted and cannot be changed.\r\n",
     u"Der Registrierungsschlüssel wurde gelöscht und kann nicht geändert werden.\r\n"},
    {ERROR_IO_DEVICE, u"The request could not be performed because of an I/O device error.\r\n",
     u"Die Anforderung konnte wegen eines E/A-Gerätefehlers nicht ausgeführt werden.\r\n"},
    {ERROR_NO_ASSOCIATION, u"No application is associated with the specified file for this operation.\r\n",
     u"Der angegebenen Datei ist keine Anwendung für diesen Vorgang zugeordnet.\r\n"},
    {ERROR_CANCELLED, u"The operation was canceled by the user.\r\n",
     u"Der Vorgang wurde vom Benutzer abgebrochen.\r\n"},
};

} // namespace

// The span refers to the constant array itself and the views in it to string literals, so both
// stay valid for the whole run and can be read from several threads without a lock; nothing is
// copied or allocated. The span takes its length from the array, so a new entry is found without a
// count to adjust. The views leave out the literal's terminating zero: code that passes a text on
// as a C string must add one, as FormatMessageW does. A code without an entry gives no error here;
// the caller sees it when the search runs out.
std::span<const SystemMessage> systemMessages() { return kMessages; }

} // namespace platform
