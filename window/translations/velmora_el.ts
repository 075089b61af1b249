<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="el">
<context>
    <name>QCommandLineParser</name>
    <message>
        <source>Usage: %1</source>
        <translation>Χρήση: %1</translation>
    </message>
    <message>
        <source>[options]</source>
        <translation>[επιλογές]</translation>
    </message>
    <message>
        <source>Options:</source>
        <translation>Επιλογές:</translation>
    </message>
    <message>
        <source>Unknown option &apos;%1&apos;.</source>
        <translation>Άγνωστη επιλογή «%1».</translation>
    </message>
    <message>
        <source>Unknown options: %1.</source>
        <translation>Άγνωστες επιλογές: %1.</translation>
    </message>
</context>
<context>
    <name>QWidgetTextControl</name>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Αναίρεση</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>Ακύρωση α&amp;ναίρεσης</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>Απο&amp;κοπή</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>Αντι&amp;γραφή</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>&amp;Επικόλληση</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Διαγραφή</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Επιλογή όλων</translation>
    </message>
</context>
<context>
    <name>TApplication</name>
    <message>
        <source>Velmora turns accented and polytonic Greek into the bare capitals of uncial script.
Paste a text, press Convert, then Clean, Spaces and Copy as needed.
For files and whole corpora use velmora-cli.
Qt&apos;s standard options are taken too: -style NAME, -stylesheet FILE, -platform NAME,
-reverse, -widgetcount, -qwindowgeometry GEOMETRY and the rest of QApplication&apos;s.</source>
        <translation>Το Velmora μετατρέπει τονισμένο και πολυτονικό ελληνικό κείμενο σε σκέτα κεφαλαία της μεγαλογράμματης γραφής.
Επικολλήστε ένα κείμενο, πατήστε Μετατροπή και, όπου χρειάζεται, Καθάρισμα, Κενά και Αντιγραφή.
Για αρχεία και ολόκληρα σώματα κειμένων χρησιμοποιήστε το velmora-cli.
Δέχεται και τις τυπικές επιλογές του Qt: -style ΟΝΟΜΑ, -stylesheet ΑΡΧΕΙΟ, -platform ΟΝΟΜΑ,
-reverse, -widgetcount, -qwindowgeometry ΓΕΩΜΕΤΡΙΑ και τις υπόλοιπες του QApplication.</translation>
    </message>
    <message>
        <source>Show this help and exit.</source>
        <translation>Εμφάνιση αυτής της βοήθειας και έξοδος.</translation>
    </message>
    <message>
        <source>Show the version and exit.</source>
        <translation>Εμφάνιση της έκδοσης και έξοδος.</translation>
    </message>
    <message>
        <source>Try &apos;%1 --help&apos;.</source>
        <translation>Δοκιμάστε «%1 --help».</translation>
    </message>
    <message>
        <source>no arguments are taken: %1</source>
        <translation>το πρόγραμμα δεν δέχεται ορίσματα: %1</translation>
    </message>
    <message>
        <source>the option &apos;%1&apos; needs a value</source>
        <translation>η επιλογή «%1» χρειάζεται τιμή</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Greek text</source>
        <translation>Ελληνικό κείμενο</translation>
    </message>
    <message>
        <source>Accented or polytonic Greek to convert: type or paste it here.</source>
        <translation>Τονισμένο ή πολυτονικό ελληνικό κείμενο προς μετατροπή: πληκτρολογήστε ή επικολλήστε το εδώ.</translation>
    </message>
    <message>
        <source>Put the clipboard&apos;s text into the Greek text area and empty the uncial capitals.</source>
        <translation>Βάζει το κείμενο του προχείρου στο πεδίο του ελληνικού κειμένου και αδειάζει τα μεγαλογράμματα.</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Επικόλληση</translation>
    </message>
    <message>
        <source>Empty the Greek text area.</source>
        <translation>Αδειάζει το πεδίο του ελληνικού κειμένου.</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Απαλοιφή</translation>
    </message>
    <message>
        <source>Convert accented Greek text to non-accented, uppercase Greek text.</source>
        <translation>Μετατροπή τονισμένου ελληνικού κειμένου σε άτονο, κεφαλαίο ελληνικό κείμενο.</translation>
    </message>
    <message>
        <source>Convert</source>
        <translation>Μετατροπή</translation>
    </message>
    <message>
        <source>Uncial capitals</source>
        <translation>Μεγαλογράμματα</translation>
    </message>
    <message>
        <source>The result of Convert, Clean and Spaces.</source>
        <translation>Το αποτέλεσμα της Μετατροπής, του Καθαρίσματος και των Κενών.</translation>
    </message>
    <message>
        <source>Put the uncial capitals on the clipboard.</source>
        <translation>Βάζει τα μεγαλογράμματα στο πρόχειρο.</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Αντιγραφή</translation>
    </message>
    <message>
        <source>Close Velmora.</source>
        <translation>Κλείνει το Velmora.</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Έξοδος</translation>
    </message>
    <message>
        <source>Remove punctuation and non-Greek text.</source>
        <translation>Αφαίρεση στίξης και μη ελληνικού κειμένου.</translation>
    </message>
    <message>
        <source>Clean</source>
        <translation>Καθάρισμα</translation>
    </message>
    <message>
        <source>Replace multiple spaces with a single space.</source>
        <translation>Αντικατάσταση πολλαπλών κενών με ένα μόνο κενό.</translation>
    </message>
    <message>
        <source>Spaces</source>
        <translation>Κενά</translation>
    </message>
    <message>
        <source>Show what each button does.</source>
        <translation>Δείχνει τι κάνει κάθε κουμπί.</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Βοήθεια</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;Εντάξει</translation>
    </message>
    <message>
        <source>Convert = Convert accented Greek text to non-accented, uppercase Greek text.</source>
        <translation>Μετατροπή = μετατροπή τονισμένου ελληνικού κειμένου σε άτονο, κεφαλαίο ελληνικό κείμενο.</translation>
    </message>
    <message>
        <source>Clean = remove punctuation and non-Greek text.</source>
        <translation>Καθάρισμα = αφαίρεση στίξης και μη ελληνικού κειμένου.</translation>
    </message>
    <message>
        <source>Spaces = replace multiple spaces with a single space.</source>
        <translation>Κενά = αντικατάσταση πολλαπλών κενών με ένα μόνο κενό.</translation>
    </message>
    <message>
        <source>Note: There are %1 upper and lower case Greek characters.</source>
        <translation>Σημείωση: Το πρόγραμμα γνωρίζει %1 κεφαλαίους και πεζούς ελληνικούς χαρακτήρες.</translation>
    </message>
    <message>
        <source>Velmora %1 is free to use, copy and share, without warranty. Contact: %2. Released %3.</source>
        <translation>Το Velmora %1 είναι ελεύθερο για χρήση, αντιγραφή και διανομή, χωρίς καμία εγγύηση. Επικοινωνία: %2. Κυκλοφόρησε: %3.</translation>
    </message>
    <message>
        <source>The clipboard could not be read: the program that holds it did not answer.
Both text areas are as they were.</source>
        <translation>Δεν ήταν δυνατή η ανάγνωση του προχείρου: το πρόγραμμα που το κατέχει δεν απάντησε.
Τα δύο πεδία κειμένου έμειναν ως είχαν.</translation>
    </message>
</context>
</TS>
