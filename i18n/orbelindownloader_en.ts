<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>Commandline</name>
    <message>
        <source>%1 braucht eine Zahl von %2 bis %3</source>
        <translation>%1 needs a number from %2 to %3</translation>
    </message>
    <message>
        <source>unbekannte Angabe: %1</source>
        <translation>unknown option: %1</translation>
    </message>
    <message>
        <source>--run braucht nac, wac, url oder gaps</source>
        <translation>--run needs nac, wac, url or gaps</translation>
    </message>
    <message>
        <source>Nein</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Mehr mit --help.</source>
        <translation>More with --help.</translation>
    </message>
    <message>
        <source>ein anderes Programm benutzt die Einstellungen in %1</source>
        <translation>another program uses the settings in %1</translation>
    </message>
    <message>
        <source>Aufruf: orbelindownloader [--help] [--version] [Qt-Optionen]
        orbelindownloader --run nac|wac|url|gaps [--follow] [--follow-misses K]
                          [--gaps-highest NN] [--gaps-server URL] [--connections N]
                          [--set SCHLÜSSEL=WERT]... [--settings-dir ORDNER]
                          [--wait SEKUNDEN] [--quiet]
        orbelindownloader --set SCHLÜSSEL=WERT... [--settings-dir ORDNER]

Lädt die Rohbilder der Kameras einer Raumsonde von ihrem Bildserver in einen
Ordner. Im Programmfenster nehmen die Einstellungen (Strg+E) die Adresse eines
Serververzeichnisses und den Download-Ordner auf; ohne Fenster --set.

  -h, --help          diese Hilfe zeigen und beenden
  -v, --version       die Version zeigen und beenden
  --run BEFEHL        ohne Fenster einen Befehl mit den gespeicherten Einstellungen
                      ausführen: nac (NAC Bilder), wac (WAC Bilder), url (Ganze URL),
                      gaps (Lücken füllen)
  --follow            bei nac und wac: über die Endnummer hinaus weiterladen, bis
                      K Nummern in Folge fehlen, dann im nächsten nummerierten
                      Serververzeichnis weiter, solange es antwortet
  --follow-misses K   so viele fehlende Nummern in Folge beenden --follow (Vorgabe 20)
  --gaps-highest NN   bei gaps: das höchste Serververzeichnis (sonst die Vorgabe)
  --gaps-server URL   bei gaps: dieser Server statt des eingestellten, nicht gespeichert
  --connections N     Verbindungen für diesen Lauf (1 bis 16), nicht gespeichert
  --set SCHLÜSSEL=WERT  eine Einstellung speichern wie im Einstellungsfenster
                      (url, verzeichnis, telestart, teleend, wwstart, wwend, kleiner,
                      groesser, urlmap, timeout, verbindungen, lueckenserver); mehrmals
                      möglich, ohne --run endet das Programm danach
  --settings-dir DIR  die Einstellungen in DIR statt im üblichen Ordner
  --wait SEKUNDEN     so lange warten, wenn ein anderes Programm dieselben
                      Einstellungen benutzt (Vorgabe 0)
  --quiet             nichts ausgeben, wenn der Lauf ohne Fehler endet; sonst nur
                      Fehler und die Zusammenfassung auf der Fehlerausgabe

Nach dem Lauf stehen die weitergerückten Startnummern in den Einstellungen und das
Protokoll in der .erg-Datei. Eine Startnummer rückt nie über ein Bild hinaus, das
nicht geholt werden konnte. Rückgabewerte: 0 ohne Fehler, 1 einige Bilder
fehlgeschlagen, 2 falscher Aufruf oder unbrauchbare Einstellungen, 3 durch SIGINT
oder SIGTERM nach dem laufenden Bild beendet, 4 ein anderes Programm benutzt
dieselben Einstellungen, 5 Bilder fehlgeschlagen, weil der Server nicht
antwortete, 6 Bilder fehlgeschlagen am Datenträger oder Ordner, 7 der Server bat
länger als 5 Minuten oder zum vierten Mal zu warten.
</source>
        <translation>Usage: orbelindownloader [--help] [--version] [Qt options]
       orbelindownloader --run nac|wac|url|gaps [--follow] [--follow-misses K]
                         [--gaps-highest NN] [--gaps-server URL] [--connections N]
                         [--set KEY=VALUE]... [--settings-dir FOLDER]
                         [--wait SECONDS] [--quiet]
       orbelindownloader --set KEY=VALUE... [--settings-dir FOLDER]

Downloads the raw camera images of a space probe from its image server into a
folder. In the program window, the settings (Ctrl+E) take the address of a server
directory and the download folder; without a window, --set.

  -h, --help          show this help and exit
  -v, --version       show the version and exit
  --run COMMAND       run a command without a window, with the saved settings:
                      nac (NAC images), wac (WAC images), url (Whole URL),
                      gaps (Fill gaps)
  --follow            with nac and wac: go on past the end number until K
                      numbers in a row are missing, then in the next numbered
                      server directory, as long as it answers
  --follow-misses K   this many missing numbers in a row end --follow (default 20)
  --gaps-highest NN   with gaps: the highest server directory (else the default)
  --gaps-server URL   with gaps: this server instead of the one set, not saved
  --connections N     connections for this run (1 to 16), not saved
  --set KEY=VALUE     save a setting as the settings window does (url,
                      verzeichnis, telestart, teleend, wwstart, wwend, kleiner,
                      groesser, urlmap, timeout, verbindungen, lueckenserver);
                      may be repeated, without --run the program ends after it
  --settings-dir DIR  the settings in DIR instead of the usual folder
  --wait SECONDS      wait this long when another program uses the same
                      settings (default 0)
  --quiet             print nothing when the run ends without errors; otherwise
                      only errors and the summary, on the error output

After the run, the advanced start numbers are in the settings and the protocol
in the .erg file. A start number never moves past an image that could not be
fetched. Exit codes: 0 no errors, 1 some images failed, 2 wrong call or
unusable settings, 3 ended by SIGINT or SIGTERM after the current image, 4 another
program uses the same settings, 5 images failed because the server did not
answer, 6 images failed on the disk or in the folder, 7 the server asked to wait
longer than 5 minutes or for the fourth time.
</translation>
    </message>
    <message>
        <source>--gaps-server braucht eine http- oder https-Adresse</source>
        <translation>--gaps-server needs an http or https address</translation>
    </message>
    <message>
        <source>--set braucht SCHLÜSSEL=WERT</source>
        <translation>--set needs KEY=VALUE</translation>
    </message>
    <message>
        <source>--follow gilt für --run nac und --run wac</source>
        <translation>--follow applies to --run nac and --run wac</translation>
    </message>
    <message>
        <source>keine Einstellungen in %1; bitte zuerst im Programmfenster einstellen (Strg+E) oder mit --set</source>
        <translation>no settings in %1; please make them in the program window first (Ctrl+E) or with --set</translation>
    </message>
</context>
<context>
    <name>Downloader</name>
    <message>
        <source>Umgeleitet nach %1</source>
        <translation>Redirected to %1</translation>
    </message>
    <message>
        <source>Die Adresse ist umgezogen nach %1. Diese Adresse verwenden?</source>
        <translation>The address has moved to %1. Use this address?</translation>
    </message>
    <message>
        <source>Download beendet.</source>
        <translation>Download finished.</translation>
    </message>
    <message>
        <source>Es ist kein Download-Verzeichnis eingestellt. Bitte unter Einstellungen (Strg+E) ein Verzeichnis angeben.</source>
        <translation>No download folder is set. Please choose a folder under Settings (Ctrl+E).</translation>
    </message>
    <message>
        <source>Es ist keine URL eingestellt. Bitte unter Einstellungen (Strg+E) die URL eines Serververzeichnisses angeben.</source>
        <translation>No URL is set. Please enter the URL of a server directory under Settings (Ctrl+E).</translation>
    </message>
    <message>
        <source>Die URL &quot;%1&quot; ist keine http- oder https-Adresse. Bitte unter Einstellungen (Strg+E) die URL eines Serververzeichnisses angeben.</source>
        <translation>The URL &quot;%1&quot; is not an http or https address. Please enter the URL of a server directory under Settings (Ctrl+E).</translation>
    </message>
    <message>
        <source>URL gekürzt auf %1</source>
        <translation>URL shortened to %1</translation>
    </message>
    <message>
        <source>Geladen: %1</source>
        <translation>Loaded: %1</translation>
    </message>
    <message>
        <source>Lücken auffüllen</source>
        <translation>Fill gaps</translation>
    </message>
    <message>
        <source>Höchste nummer:</source>
        <translation>Highest number:</translation>
    </message>
    <message>
        <source>Keine Zahl!</source>
        <translation>Not a number!</translation>
    </message>
    <message>
        <source>Warte, lade Inhaltsverzeichnis...</source>
        <translation>Please wait, loading the directory listing...</translation>
    </message>
    <message>
        <source>URL Download nicht möglich ! %1</source>
        <translation>URL download not possible! %1</translation>
    </message>
    <message>
        <source>%1 Dateien</source>
        <translation>%1 files</translation>
    </message>
    <message>
        <source>Frage %1</source>
        <translation>Asking %1</translation>
    </message>
    <message>
        <source>Warte %1 s, wie der Server bittet</source>
        <translation>Waiting %1 s, as the server asks</translation>
    </message>
    <message>
        <source>%1 in %2</source>
        <translation>%1 in %2</translation>
    </message>
</context>
<context>
    <name>Fetcher</name>
    <message>
        <source>%1 wurde nicht gefunden</source>
        <translation>%1 was not found</translation>
    </message>
    <message>
        <source>%1 (%2) Bytes wird übersprungen</source>
        <translation>%1 (%2 bytes) is skipped</translation>
    </message>
    <message>
        <source>Datei: %1 existiert schon !</source>
        <translation>File: %1 exists already!</translation>
    </message>
    <message>
        <source>%1 von %2 Bytes empfangen</source>
        <translation>%1 of %2 bytes received</translation>
    </message>
    <message>
        <source>Downloadgröße: %1 Bytes</source>
        <translation>Download size: %1 bytes</translation>
    </message>
    <message>
        <source>Nur HTML: %1 (%2) Bytes</source>
        <translation>HTML only: %1 (%2 bytes)</translation>
    </message>
    <message>
        <source>Geladen: %1</source>
        <translation>Loaded: %1</translation>
    </message>
</context>
<context>
    <name>Listexchange</name>
    <message>
        <source>Importdateien (*.bin);;Alles (*)</source>
        <translation>Import files (*.bin);;All files (*)</translation>
    </message>
    <message>
        <source>Exportlisten speichern</source>
        <translation>Save export lists</translation>
    </message>
    <message>
        <source>%1 existiert schon in %2.<byte value="xd"/>Überschreiben?</source>
        <translation>%1 exists already in %2.<byte value="xd"/>Overwrite?</translation>
    </message>
    <message>
        <source>%1 und %2 existieren schon in %3.<byte value="xd"/>Überschreiben?</source>
        <translation>%1 and %2 exist already in %3.<byte value="xd"/>Overwrite?</translation>
    </message>
    <message>
        <source>Dateien geschrieben: %1 (%2) WAC und %3 (%4) NAC Einträge</source>
        <translation>Files written: %1 (%2) WAC and %3 (%4) NAC entries</translation>
    </message>
    <message>
        <source>Datei %1 kann nicht geöffnet werden !</source>
        <translation>File %1 cannot be opened!</translation>
    </message>
    <message>
        <source>Importlisten öffnen</source>
        <translation>Open import lists</translation>
    </message>
    <message>
        <source>Dateien eingelesen: %1 WAC und %2 NAC Einträge</source>
        <translation>Files read: %1 WAC and %2 NAC entries</translation>
    </message>
    <message>
        <source>Verzeichnis wählen</source>
        <translation>Choose folder</translation>
    </message>
    <message>
        <source>Bilderinformationen (*.bin)</source>
        <translation>Image information (*.bin)</translation>
    </message>
    <message>
        <source>NAC Datei speichern</source>
        <translation>Save NAC file</translation>
    </message>
    <message>
        <source>WAC Datei speichern</source>
        <translation>Save WAC file</translation>
    </message>
    <message>
        <source>Dateien geschrieben: %1 WAC und %2 NAC Einträge</source>
        <translation>Files written: %1 WAC and %2 NAC entries</translation>
    </message>
    <message>
        <source>NAC Liste importieren</source>
        <translation>Import NAC list</translation>
    </message>
    <message>
        <source>NAC Datei eingelesen: %1 NAC Einträge<byte value="xd"/>Wählen Sie nun die WAC Datei aus.</source>
        <translation>NAC file read: %1 NAC entries<byte value="xd"/>Now choose the WAC file.</translation>
    </message>
    <message>
        <source>WAC Liste importieren</source>
        <translation>Import WAC list</translation>
    </message>
    <message>
        <source>WAC Datei eingelesen: %1 WAC Einträge</source>
        <translation>WAC file read: %1 WAC entries</translation>
    </message>
</context>
<context>
    <name>Outcome</name>
    <message>
        <source>gespeichert</source>
        <translation>stored</translation>
    </message>
    <message>
        <source>schon vorhanden</source>
        <translation>already present</translation>
    </message>
    <message>
        <source>fehlt auf dem Server</source>
        <translation>missing on the server</translation>
    </message>
    <message>
        <source>übersprungen (Größe)</source>
        <translation>skipped (size)</translation>
    </message>
    <message>
        <source>nicht gefunden</source>
        <translation>not found</translation>
    </message>
    <message>
        <source>Fehler</source>
        <translation>error</translation>
    </message>
    <message>
        <source>Grün: gespeichert
Blau: schon vorhanden
Rot: nicht gefunden (kein Bild)
Gelb: übersprungen (Größe)
Violett: fehlt auf dem Server, oder Fehler</source>
        <translation>Green: stored
Blue: already present
Red: not found (no image)
Yellow: skipped (size)
Violet: missing on the server, or error</translation>
    </message>
    <message>
        <source>Antwort des Servers</source>
        <translation>the server&apos;s answer</translation>
    </message>
    <message>
        <source>keine Antwort</source>
        <translation>no answer</translation>
    </message>
    <message>
        <source>Datenträger oder Ordner</source>
        <translation>disk or folder</translation>
    </message>
    <message>
        <source>fehlerhafte Antwort</source>
        <translation>corrupt answer</translation>
    </message>
</context>
<context>
    <name>Runcontrol</name>
    <message>
        <source>Protokoll nicht gespeichert: %1</source>
        <translation>Protocol not saved: %1</translation>
    </message>
</context>
<context>
    <name>Runtally</name>
    <message>
        <source>%1 gespeichert</source>
        <translation>%1 stored</translation>
    </message>
    <message>
        <source>%1 vorhanden</source>
        <translation>%1 present</translation>
    </message>
    <message>
        <source>%1 fehlen</source>
        <translation>%1 missing</translation>
    </message>
    <message>
        <source>%1 übersprungen</source>
        <translation>%1 skipped</translation>
    </message>
    <message>
        <source>%1 nicht gefunden</source>
        <translation>%1 not found</translation>
    </message>
    <message>
        <source>%1 Fehler</source>
        <translation>%1 failed</translation>
    </message>
    <message>
        <source>%1 von %2</source>
        <translation>%1 of %2</translation>
    </message>
    <message>
        <source>%1 Bilder/s</source>
        <translation>%1 images/s</translation>
    </message>
    <message>
        <source>noch %1:%2</source>
        <translation>%1:%2 left</translation>
    </message>
    <message>
        <source>Abgebrochen nach %1 von %2</source>
        <translation>Cancelled after %1 of %2</translation>
    </message>
    <message>
        <source>Fehlgeschlagen: nichts gespeichert</source>
        <translation>Failed: nothing stored</translation>
    </message>
    <message>
        <source>Fertig: %1 von %2</source>
        <translation>Done: %1 of %2</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>%1 Fehler (%2)</source>
        <translation>%1 errors (%2)</translation>
    </message>
    <message>
        <source>der Server antwortet nicht</source>
        <translation>the server does not answer</translation>
    </message>
    <message>
        <source>Abgebrochen: der Server antwortet nicht nach %1 von %2</source>
        <translation>Stopped: the server does not answer, after %1 of %2</translation>
    </message>
    <message>
        <source>der Server bittet zu warten</source>
        <translation>the server asks to wait</translation>
    </message>
    <message>
        <source>Abgebrochen: der Server bittet zu warten, nach %1 von %2</source>
        <translation>Cancelled: the server asks to wait, after %1 of %2</translation>
    </message>
</context>
<context>
    <name>Settingsfile</name>
    <message>
        <source>%1 braucht eine Zahl</source>
        <translation>%1 needs a number</translation>
    </message>
    <message>
        <source>%1 ist keine http- oder https-Adresse</source>
        <translation>%1 is not an http or https address</translation>
    </message>
    <message>
        <source>%1 braucht 0 oder 1</source>
        <translation>%1 needs 0 or 1</translation>
    </message>
    <message>
        <source>unbekannte Einstellung %1 (bekannt sind: %2)</source>
        <translation>unknown setting %1 (known are: %2)</translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <source>Die Einstellungen in %1 sind nicht gesperrt: der Ordner nimmt keine Datei auf</source>
        <translation>The settings in %1 are not locked: the folder takes no file</translation>
    </message>
</context>
<context>
    <name>Teinstellungsformular</name>
    <message>
        <source>Einstellungen</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Folgende Bilder nicht laden</source>
        <translation>Do not load these images</translation>
    </message>
    <message>
        <source>URL auf  Dir abbilden</source>
        <translation>Map URL to  folder</translation>
    </message>
    <message>
        <source>Wie viele Bilder ein Download gleichzeitig vom Server holt (1 bis 16). 1 ist die höfliche Voreinstellung für einen öffentlichen Server; Meldungen und Dateien folgen immer der Reihe der Nummern.</source>
        <translation>How many images a download fetches from the server at once (1 to 16). 1 is the polite default for a public server; messages and files always follow the order of the numbers.</translation>
    </message>
    <message>
        <source>kleiner als (KByte)</source>
        <translation>smaller than (KByte)</translation>
    </message>
    <message>
        <source>größer als (KByte)</source>
        <translation>larger than (KByte)</translation>
    </message>
    <message>
        <source>URL:</source>
        <translation>URL:</translation>
    </message>
    <message>
        <source>Verzeichnis:</source>
        <translation>Folder:</translation>
    </message>
    <message>
        <source>NAC Startnummer:</source>
        <translation>NAC start number:</translation>
    </message>
    <message>
        <source>NAC Endnummer:</source>
        <translation>NAC end number:</translation>
    </message>
    <message>
        <source>WAC Startnummer:</source>
        <translation>WAC start number:</translation>
    </message>
    <message>
        <source>WAC Endnummer:</source>
        <translation>WAC end number:</translation>
    </message>
    <message>
        <source>Timeout [ms]</source>
        <translation>Timeout [ms]</translation>
    </message>
    <message>
        <source>Verbindungen</source>
        <translation>Connections</translation>
    </message>
    <message>
        <source>kleiner als</source>
        <translation>smaller than</translation>
    </message>
    <message>
        <source>KByte</source>
        <translation>KByte</translation>
    </message>
    <message>
        <source>größer als</source>
        <translation>larger than</translation>
    </message>
    <message>
        <source>Suche Lücke ab linker Startnummer</source>
        <translation>Search for a gap from the start number on the left</translation>
    </message>
    <message>
        <source>Suche Bild mit höchster Nummer|Suche erste Nummer nach dem Start</source>
        <translation>Search the image with the highest number|Search the first number after the start</translation>
    </message>
    <message>
        <source>Verzeichnis wählen</source>
        <translation>Choose folder</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Die genannten Dateien behalten ihren bisherigen Inhalt. Einstellungen trotzdem schließen?</source>
        <translation>The files named keep their previous content. Close the settings anyway?</translation>
    </message>
    <message>
        <source>Download Verzeichnis</source>
        <translation>Download folder</translation>
    </message>
    <message>
        <source>Der Server, den &quot;Lücken füllen&quot; fragt (Schema, Rechner und Port): dahinter folgen /multimedia/images/raw/orbJPGFullS und die Nummer des Verzeichnisses.</source>
        <translation>The server &quot;Fill gaps&quot; asks (scheme, host and port): /multimedia/images/raw/orbJPGFullS and the directory number follow it.</translation>
    </message>
    <message>
        <source>Lücken-Server</source>
        <translation>Gap server</translation>
    </message>
</context>
<context>
    <name>Tinfodialog</name>
    <message>
        <source>Geben Sie diese Informationen bei Kontaktaufnahme an</source>
        <translation>Give this information when you get in touch</translation>
    </message>
    <message>
        <source>Speicherdatum dieser Version</source>
        <translation>Date of this version</translation>
    </message>
    <message>
        <source>Der Programmierer dieses Programmes</source>
        <translation>The programmer of this program</translation>
    </message>
    <message>
        <source>Die Homepage mit interessanten Themen</source>
        <translation>The homepage with interesting topics</translation>
    </message>
    <message>
        <source>Holt eine neue Version dieses Programmes über das Internet</source>
        <translation>Gets a new version of this program over the internet</translation>
    </message>
    <message>
        <source>Springt zur Homepage des Autors</source>
        <translation>Opens the author&apos;s homepage</translation>
    </message>
    <message>
        <source>Schreibt E-Mail an den Autor</source>
        <translation>Writes an email to the author</translation>
    </message>
</context>
<context>
    <name>Torbelindownloader</name>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Meldung</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Übertragung</source>
        <translation>Transfer</translation>
    </message>
    <message>
        <source>Bildvorschau</source>
        <translation>Image preview</translation>
    </message>
    <message>
        <source>Statusstreifen</source>
        <translation>Status strip</translation>
    </message>
    <message>
        <source>Fortschritt</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>Stand des Downloads</source>
        <translation>Download progress</translation>
    </message>
    <message>
        <source>&amp;Datei</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>Öffne Bilddatei</source>
        <translation>Open image file</translation>
    </message>
    <message>
        <source>&amp;Import Datei</source>
        <translation>&amp;Import file</translation>
    </message>
    <message>
        <source>&amp;Export Datei</source>
        <translation>&amp;Export file</translation>
    </message>
    <message>
        <source>Ignoriere &amp;Datei</source>
        <translation>Ignore &amp;file</translation>
    </message>
    <message>
        <source>Import Verzeichnisinformationen</source>
        <translation>Import folder information</translation>
    </message>
    <message>
        <source>Export Verzeichnisinformationen</source>
        <translation>Export folder information</translation>
    </message>
    <message>
        <source>Protokoll anzeigen</source>
        <translation>Show protocol</translation>
    </message>
    <message>
        <source>Download-Ordner öffnen</source>
        <translation>Open download folder</translation>
    </message>
    <message>
        <source>&amp;Beenden</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>&amp;Download</source>
        <translation>&amp;Download</translation>
    </message>
    <message>
        <source>&amp;NAC Bilder</source>
        <translation>&amp;NAC images</translation>
    </message>
    <message>
        <source>&amp;WAC Bilder</source>
        <translation>&amp;WAC images</translation>
    </message>
    <message>
        <source>Ganze &amp;URL</source>
        <translation>Whole &amp;URL</translation>
    </message>
    <message>
        <source>Lücken füllen</source>
        <translation>Fill gaps</translation>
    </message>
    <message>
        <source>&amp;Einstellungen</source>
        <translation>&amp;Settings</translation>
    </message>
    <message>
        <source>&amp;Hilfe</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>&amp;Info</source>
        <translation>&amp;Info</translation>
    </message>
    <message>
        <source>&amp;Neue Version holen</source>
        <translation>Get &amp;new version</translation>
    </message>
    <message>
        <source>Orbelin Bilder Downloader</source>
        <translation>Orbelin Image Downloader</translation>
    </message>
    <message>
        <source>Einstellungen öffnen (Strg+E): Server-URL und Download-Verzeichnis wählen</source>
        <translation>Open the settings (Ctrl+E): choose the server URL and the download folder</translation>
    </message>
    <message>
        <source>Download wird beendet</source>
        <translation>Download is ending</translation>
    </message>
    <message>
        <source>Öffnen</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Bilder (%1);;Alle Dateien (*)</source>
        <translation>Images (%1);;All files (*)</translation>
    </message>
    <message>
        <source>NAC Bildern f&amp;olgen</source>
        <translation>F&amp;ollow NAC images</translation>
    </message>
    <message>
        <source>Lädt ab der NAC Startnummer über die Endnummer hinaus, bis %1 Nummern in Folge fehlen, dann im nächsten nummerierten Serververzeichnis weiter</source>
        <translation>Downloads from the NAC start number past the end number until %1 numbers in a row are missing, then goes on in the next numbered server directory</translation>
    </message>
    <message>
        <source>WAC Bildern fo&amp;lgen</source>
        <translation>Fo&amp;llow WAC images</translation>
    </message>
    <message>
        <source>Lädt ab der WAC Startnummer über die Endnummer hinaus, bis %1 Nummern in Folge fehlen, dann im nächsten nummerierten Serververzeichnis weiter</source>
        <translation>Downloads from the WAC start number past the end number until %1 numbers in a row are missing, then goes on in the next numbered server directory</translation>
    </message>
    <message>
        <source>Downloads laden nur die Nummern aus %1, bis zu einem Import oder Neustart</source>
        <translation>Downloads fetch only the numbers found in %1, until an import or a restart</translation>
    </message>
</context>
<context>
    <name>Tprotokollfenster</name>
    <message>
        <source>Protokoll</source>
        <translation>Protocol</translation>
    </message>
    <message>
        <source>Die Zeilen des Protokolls dieses Programmlaufs; markierte Zeilen kopiert Strg+C</source>
        <translation>The protocol lines of this program run; Ctrl+C copies the selected lines</translation>
    </message>
    <message>
        <source>Kopieren</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>&amp;Speichern...</source>
        <translation>&amp;Save...</translation>
    </message>
    <message>
        <source>Speichert das Protokoll in eine Datei Ihrer Wahl</source>
        <translation>Saves the protocol to a file of your choice</translation>
    </message>
    <message>
        <source>S&amp;chließen</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>Protokoll speichern</source>
        <translation>Save protocol</translation>
    </message>
    <message>
        <source>Protokoll.txt</source>
        <translation>Protocol.txt</translation>
    </message>
    <message>
        <source>Textdateien (*.txt);;Alle Dateien (*)</source>
        <translation>Text files (*.txt);;All files (*)</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Das Programm läuft schon mit den Einstellungen in %1.</source>
        <translation>The program is already running with the settings in %1.</translation>
    </message>
</context>
</TS>
