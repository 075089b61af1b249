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
    <message>
        <source>&amp;Style:</source>
        <translation>&amp;Στυλ:</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Στυλ</translation>
    </message>
    <message>
        <source>How Convert writes the capitals: bare, as the codices wrote them, as modern Greek sets them, or with options of your own (Custom…).</source>
        <translation>Πώς γράφει η Μετατροπή τα κεφαλαία: σκέτα, όπως τα έγραφαν οι κώδικες, όπως τα στοιχειοθετεί η νέα ελληνική ή με δικές σας επιλογές (Προσαρμογή…).</translation>
    </message>
    <message>
        <source>Bare capitals</source>
        <translation>Σκέτα κεφαλαία</translation>
    </message>
    <message>
        <source>Codex</source>
        <translation>Κώδικας</translation>
    </message>
    <message>
        <source>Modern Greek capitals</source>
        <translation>Νεοελληνικά κεφαλαία</translation>
    </message>
    <message>
        <source>Custom…</source>
        <translation>Προσαρμογή…</translation>
    </message>
    <message>
        <source>Style = how Convert writes the capitals: bare, as the codices wrote them, as modern Greek sets them, or with options of your own (Custom…).</source>
        <translation>Στυλ = πώς γράφει η Μετατροπή τα κεφαλαία: σκέτα, όπως τα έγραφαν οι κώδικες, όπως τα στοιχειοθετεί η νέα ελληνική ή με δικές σας επιλογές (Προσαρμογή…).</translation>
    </message>
</context>
<context>
    <name>TFormStyle</name>
    <message>
        <source>Custom style</source>
        <translation>Προσαρμοσμένο στυλ</translation>
    </message>
    <message>
        <source>&amp;Capitals:</source>
        <translation>&amp;Κεφαλαία:</translation>
    </message>
    <message>
        <source>Which capital each letter becomes: the bare capital, or the capital of modern Greek typesetting, with the diaeresis that the accent implied and the disjunctive Ή.</source>
        <translation>Ποιο κεφαλαίο γίνεται κάθε γράμμα: το σκέτο κεφαλαίο ή το κεφαλαίο της νεοελληνικής τυπογραφίας, με τα διαλυτικά που υπονοούσε ο τόνος και το διαζευκτικό Ή.</translation>
    </message>
    <message>
        <source>Bare (ά → Α)</source>
        <translation>Σκέτα (ά → Α)</translation>
    </message>
    <message>
        <source>Modern Greek (άυλες → ΑΫΛΕΣ)</source>
        <translation>Νεοελληνικά (άυλες → ΑΫΛΕΣ)</translation>
    </message>
    <message>
        <source>&amp;Sigma:</source>
        <translation>&amp;Σίγμα:</translation>
    </message>
    <message>
        <source>How sigma is written: Σ, or the lunate Ϲ of the codices.</source>
        <translation>Πώς γράφεται το σίγμα: Σ ή το μηνοειδές Ϲ των κωδίκων.</translation>
    </message>
    <message>
        <source>Σ</source>
        <translation>Σ</translation>
    </message>
    <message>
        <source>Lunate Ϲ</source>
        <translation>Μηνοειδές Ϲ</translation>
    </message>
    <message>
        <source>&amp;Iota subscript:</source>
        <translation>&amp;Υπογεγραμμένη:</translation>
    </message>
    <message>
        <source>The iota written under a letter: dropped, or written beside it as Ι.</source>
        <translation>Η υπογεγραμμένη: παραλείπεται ή γράφεται δίπλα στο γράμμα της ως Ι.</translation>
    </message>
    <message>
        <source>Dropped (ᾳ → Α)</source>
        <translation>Παραλείπεται (ᾳ → Α)</translation>
    </message>
    <message>
        <source>Beside its letter (ᾳ → ΑΙ)</source>
        <translation>Προσγεγραμμένη (ᾳ → ΑΙ)</translation>
    </message>
    <message>
        <source>&amp;Diaeresis:</source>
        <translation>&amp;Διαλυτικά:</translation>
    </message>
    <message>
        <source>The diaeresis on ι and υ: dropped, or kept.</source>
        <translation>Τα διαλυτικά στο ι και στο υ: παραλείπονται ή διατηρούνται.</translation>
    </message>
    <message>
        <source>Dropped (ϊ → Ι)</source>
        <translation>Παραλείπονται (ϊ → Ι)</translation>
    </message>
    <message>
        <source>Kept (ϊ → Ϊ)</source>
        <translation>Διατηρούνται (ϊ → Ϊ)</translation>
    </message>
    <message>
        <source>&amp;Nomina sacra:</source>
        <translation>&amp;Ιερά ονόματα:</translation>
    </message>
    <message>
        <source>Which sacred names are contracted, as the scribes wrote them: none, the four that nearly every manuscript contracts, or all fifteen of the usual lists.</source>
        <translation>Ποια ιερά ονόματα γράφονται συντομογραφημένα, όπως τα έγραφαν οι γραφείς: κανένα, τα τέσσερα που συντομογραφεί σχεδόν κάθε χειρόγραφο ή και τα δεκαπέντε των συνήθων καταλόγων.</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Κανένα</translation>
    </message>
    <message>
        <source>The four (ΘΣ ΚΣ ΙΣ ΧΣ)</source>
        <translation>Τα τέσσερα (ΘΣ ΚΣ ΙΣ ΧΣ)</translation>
    </message>
    <message>
        <source>All fifteen</source>
        <translation>Και τα δεκαπέντε</translation>
    </message>
    <message>
        <source>&amp;Overline:</source>
        <translation>&amp;Γραμμή από πάνω:</translation>
    </message>
    <message>
        <source>The line over a contracted sacred name: over each of its letters, or none.</source>
        <translation>Η γραμμή πάνω από ένα συντομογραφημένο ιερό όνομα: πάνω από κάθε γράμμα του ή καμία.</translation>
    </message>
    <message>
        <source>Over each letter (Θ̅Σ̅)</source>
        <translation>Πάνω από κάθε γράμμα (Θ̅Σ̅)</translation>
    </message>
    <message>
        <source>None (ΘΣ)</source>
        <translation>Καμία (ΘΣ)</translation>
    </message>
    <message>
        <source>&amp;Word spaces:</source>
        <translation>Κ&amp;ενά λέξεων:</translation>
    </message>
    <message>
        <source>The spaces between words: kept, or removed, so that the words run on as in the codices.</source>
        <translation>Τα κενά ανάμεσα στις λέξεις: διατηρούνται ή αφαιρούνται, ώστε οι λέξεις να γράφονται συνεχόμενα όπως στους κώδικες.</translation>
    </message>
    <message>
        <source>Kept</source>
        <translation>Διατηρούνται</translation>
    </message>
    <message>
        <source>Removed (scriptio continua)</source>
        <translation>Αφαιρούνται (συνεχής γραφή)</translation>
    </message>
    <message>
        <source>&amp;Punctuation and non-Greek:</source>
        <translation>Σ&amp;τίξη και μη ελληνικά:</translation>
    </message>
    <message>
        <source>Punctuation, digits and everything else that is not a Greek letter: kept, or removed as Clean removes them.</source>
        <translation>Η στίξη, τα ψηφία και ό,τι άλλο δεν είναι ελληνικό γράμμα: διατηρούνται ή αφαιρούνται όπως με το Καθάρισμα.</translation>
    </message>
    <message>
        <source>Removed, as Clean does</source>
        <translation>Αφαιρούνται, όπως με το Καθάρισμα</translation>
    </message>
    <message>
        <source>&amp;Line width:</source>
        <translation>&amp;Πλάτος γραμμής:</translation>
    </message>
    <message>
        <source>Letters a line, the text broken anew into lines of that many letters as in the codices; Off keeps the lines as they are.</source>
        <translation>Γράμματα ανά γραμμή: το κείμενο σπάει ξανά σε γραμμές με τόσα γράμματα, όπως στους κώδικες· το Ανενεργό αφήνει τις γραμμές ως έχουν.</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Ανενεργό</translation>
    </message>
    <message>
        <source> letters</source>
        <translation> γράμματα</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Εντάξει</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Άκυρο</translation>
    </message>
    <message>
        <source>Convert with these options.</source>
        <translation>Μετατροπή με αυτές τις επιλογές.</translation>
    </message>
    <message>
        <source>Keep the style as it was.</source>
        <translation>Το στυλ μένει ως ήταν.</translation>
    </message>
</context>
</TS>
