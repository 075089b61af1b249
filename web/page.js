// The page: its buttons, the style of Convert, the clipboard, files, the status line, undo and its
// two languages; and, in the same script started again as a worker, the core's operations on the
// texts. Every operation on a text runs in the core (velmora_web.cpp), in the worker, so that the
// page answers while a book is converted: a text too long for a text area to draw quickly is held
// whole in the worker as UTF-8 and shown in part, and the buttons act on all of it.

// How much of a text a text area shows, in UTF-16 code units: what Chromium lays out in a few tens
// of milliseconds on a slow machine, so that no task of the page's takes long (tests/web_test.py).
var VELMORA_SHOWN_UNITS = 20000;

// This script's own text, from which the page starts its worker (the page is one file: the worker
// cannot be loaded from anywhere else).
var VELMORA_SCRIPT = typeof document !== 'undefined' && document.currentScript ? document.currentScript.textContent : '';

// ---- The worker ------------------------------------------------------------------------------
// Messages: {type, seq, ...} in; {seq, progress} while it works, then {seq, ...} with the answer
// or {seq, error}.
function velmoraWorker() {
  'use strict';
  var SliceBytes = 1 << 20;  // UTF-8 handed to the core at a time, between which the page hears how far it has come
  var ShownUnits = VELMORA_SHOWN_UNITS;
  var Operations = { convert: 0, clean: 1, spaces: 2 };
  var encoder = new TextEncoder();
  var decoder = new TextDecoder('utf-8', { ignoreBOM: true });  // a byte-order mark is a character of the text
  // The texts held, by id: {at, size}, a block of the module's memory (velmora_alloc) of UTF-8.
  var held = new Map(), nextId = 1;

  function setStyle(words) {
    var size = words.length * 3;
    var at = _velmora_style_room(size);
    _velmora_set_style(encoder.encodeInto(words, HEAPU8.subarray(at, at + size)).written);
  }
  // The bytes as a block of the module's memory: {at, size}.
  function block(bytes) {
    var at = _velmora_alloc(bytes.length);
    HEAPU8.set(bytes, at);  // the memory may have grown: HEAPU8 after the call
    return { at: at, size: bytes.length };
  }
  function release(text) { _velmora_free(text.at); }
  // Where the slice of `text` from `from` that is at most SliceBytes long ends, on a character's start.
  function sliceEnd(text, from) {
    var end = Math.min(from + SliceBytes, text.size);
    if (end === text.size) return end;
    var k = end;
    while (k > end - 3 && (HEAPU8[text.at + k] & 0xC0) === 0x80) --k;
    return (HEAPU8[text.at + k] & 0xC0) === 0x80 ? end : k;
  }

  // Operation `name` on `text` ({at, size}): the result as a block of its own, and the sizes;
  // `progress` is told how far it has come after each slice.
  function operate(name, text, progress) {
    if (Operations[name] === undefined || _velmora_begin(Operations[name], text.size + (text.size >> 3) + 64) < 0) {
      throw new Error('no operation ' + name);
    }
    var core = 0;
    for (var from = 0; from < text.size;) {
      var end = sliceEnd(text, from), started = performance.now();
      _velmora_feed(text.at + from, end - from);
      core += performance.now() - started;
      from = end;
      if (progress && from < text.size) progress(from / text.size);
    }
    var started = performance.now();
    var at = _velmora_finish();
    core += performance.now() - started;
    if (!at) throw new Error('out of memory');
    return { result: { at: at, size: _velmora_finished_size() }, inputBytes: text.size, core: core };
  }

  // A text as the page gets it: the whole of it as a string where a text area can show it all
  // (the block let go of), otherwise held here by an id, with the part shown.
  function keep(text) {
    var limit = Math.min(text.size, 3 * ShownUnits + 3);
    var shown = decoder.decode(HEAPU8.subarray(text.at, text.at + limit));
    if (text.size === limit && shown.length <= ShownUnits) {
      release(text);
      return { id: null, text: shown, bytes: text.size };
    }
    var end = ShownUnits;
    var last = shown.charCodeAt(end - 1);
    if (last >= 0xD800 && last <= 0xDBFF) --end;
    var id = nextId++;
    held.set(id, text);
    return { id: id, text: shown.slice(0, end), bytes: text.size };
  }
  // The text of a source: held, or a string (then a block of its own, `own` set).
  function textOf(source) {
    if (source.id === undefined || source.id === null) {
      var room = 3 * source.text.length, at = _velmora_alloc(room);
      return { at: at, size: encoder.encodeInto(source.text, HEAPU8.subarray(at, at + room)).written, own: true };
    }
    var text = held.get(source.id);
    if (!text) throw new Error('no text ' + source.id);
    return text;
  }

  // CR LF and CR as LF, as a text area holds line breaks, in place: the text's new size.
  function lineFeeds(text) {
    var bytes = HEAPU8.subarray(text.at, text.at + text.size);
    var i = bytes.indexOf(13);
    if (i < 0) return text;
    var n = i;
    for (; i < bytes.length; ++i) {
      var b = bytes[i];
      if (b === 13) {
        bytes[n++] = 10;
        if (bytes[i + 1] === 10) ++i;
      } else {
        bytes[n++] = b;
      }
    }
    text.size = n;
    return text;
  }

  // Where a file that is not UTF-8 looks like Greek in one of the two old Greek encodings: the two
  // of them, the likelier first; null otherwise. It must have no control character but tab, line
  // and page breaks, no UTF-8 before its first byte that is not ASCII, and Greek letters for at
  // least half of its other bytes. Ά tells them apart (A2 in Windows-1253, B6 in ISO-8859-7), and
  // so do the bytes 80 to 9F (punctuation in Windows-1253, controls in ISO-8859-7).
  function greekGuess(bytes, invalidAt) {
    var high = 0, letters = 0, c1 = 0, a2 = 0, b6 = 0;
    for (var i = 0; i < bytes.length; ++i) {
      var b = bytes[i];
      if (b < 0x80) {
        if ((b < 0x20 && b !== 9 && b !== 10 && b !== 12 && b !== 13) || b === 0x7F) return null;
        continue;
      }
      if (!high && i !== invalidAt) return null;
      ++high;
      if (b >= 0xB8 && b !== 0xBB && b !== 0xBD && b !== 0xD2 && b !== 0xFF) ++letters;
      else if (b === 0xA2) ++a2;
      else if (b === 0xB6) ++b6;
      else if (b < 0xA0) ++c1;
    }
    if (!letters || 2 * (letters + a2 + b6) < high) return null;
    return b6 > a2 && !c1 ? ['iso-8859-7', 'windows-1253'] : ['windows-1253', 'iso-8859-7'];
  }

  // A file's text: UTF-8 (a byte-order mark dropped), UTF-16 with its mark, or in `encoding`.
  function openFile(message, reply) {
    return message.file.arrayBuffer().then(function (buffer) {
      var bytes = new Uint8Array(buffer), encoding = message.encoding, text;
      if (!encoding) {
        if (bytes[0] === 0xFF && bytes[1] === 0xFE) encoding = 'utf-16le';
        else if (bytes[0] === 0xFE && bytes[1] === 0xFF) encoding = 'utf-16be';
      }
      if (encoding) {
        try {
          text = new TextDecoder(encoding, { fatal: /^utf-16/.test(encoding) }).decode(bytes);  // drops its mark
        } catch (e) {
          reply({ notUtf16: true });
          return;
        }
        reply({ result: keep(lineFeeds(textOf({ text: text }))), encoding: encoding });
        return;
      }
      var skip = bytes[0] === 0xEF && bytes[1] === 0xBB && bytes[2] === 0xBF ? 3 : 0;
      var file = block(bytes.subarray(skip)), invalidAt = -1;
      // A slice ends where a character starts, so that a character of UTF-8 is never cut in two.
      for (var from = 0; from < file.size && invalidAt < 0;) {
        var end = sliceEnd(file, from);
        var at = _velmora_invalid_in(file.at + from, end - from);
        if (at >= 0) invalidAt = skip + from + at;
        from = end;
        message.progress(from / file.size);
      }
      if (invalidAt >= 0) {
        release(file);
        reply({ invalidAt: invalidAt, offer: greekGuess(bytes, invalidAt) });
        return;
      }
      reply({ result: keep(lineFeeds(file)), encoding: 'utf-8' });
    });
  }

  // The way in for the tests and the benchmark: `text` through the core as a string in one go, as
  // UTF-16 (velmora_run16) or as UTF-8 (velmora_run), the result decoded whole. The buttons take
  // the other way, a slice at a time (operate), which the tests hold to velmora-cli by the buttons.
  function runString(message) {
    var text = message.text, started = performance.now(), result;
    if (message.way === 'utf16') {
      var count = text.length;
      var room = _velmora_room16(count);  // the module's memory may grow: its buffer after this
      var units = new Uint16Array(HEAPU8.buffer, room, count);
      for (var i = 0; i < count; ++i) units[i] = text.charCodeAt(i);
      var length = _velmora_run16(Operations[message.name], count, false);
      var at = _velmora_result16();
      result = new TextDecoder('utf-16le', { ignoreBOM: true }).decode(new Uint16Array(HEAPU8.buffer, at, length));
      return { text: result, bytes: _velmora_input_bytes(), seconds: (performance.now() - started) / 1000 };
    }
    var size = text.length * 3;  // UTF-8 takes at most three bytes for each UTF-16 unit
    var room = _velmora_room(size);  // the module's memory may grow: HEAPU8 after this
    var written = encoder.encodeInto(text, HEAPU8.subarray(room, room + size)).written;
    var bytes = _velmora_run(Operations[message.name], written, true);
    var at = _velmora_result();
    result = decoder.decode(HEAPU8.subarray(at, at + bytes));
    return { text: result, bytes: written, seconds: (performance.now() - started) / 1000 };
  }

  function handle(message) {
    var seq = message.seq;
    function reply(answer) {
      answer.seq = seq;
      self.postMessage(answer);
    }
    var lastProgress = 0;
    message.progress = function (fraction) {
      var now = performance.now();
      if (now - lastProgress < 50) return;
      lastProgress = now;
      self.postMessage({ seq: seq, progress: fraction });
    };
    try {
      switch (message.type) {
        case 'run': {
          setStyle(message.style);
          var started = performance.now();
          var source = textOf(message.source);
          var done = operate(message.name, source, message.progress);
          if (source.own) release(source);
          var operated = performance.now();
          var result = keep(done.result);
          reply({ result: result, inputBytes: done.inputBytes,
                  times: { operation: operated - started, core: done.core, shown: performance.now() - operated } });
          break;
        }
        case 'string':
          setStyle(message.style);
          reply(runString(message));
          break;
        case 'open':
          openFile(message, reply).catch(function (e) { reply({ unreadable: String(e) }); });
          break;
        case 'hold':
          message.blob.arrayBuffer().then(function (buffer) {
            reply({ result: keep(lineFeeds(block(new Uint8Array(buffer)))) });
          }).catch(function (e) { reply({ error: String(e) }); });
          break;
        case 'blob':
          var text = textOf({ id: message.id });
          reply({ blob: new Blob([HEAPU8.subarray(text.at, text.at + text.size)], { type: message.mime }) });
          break;
        case 'keep':  // the texts the page still refers to: the others go
          held.forEach(function (text, id) {
            if (message.ids.indexOf(id) >= 0) return;
            release(text);
            held.delete(id);
          });
          break;
        default:
          throw new Error('no message ' + message.type);
      }
    } catch (e) {
      reply({ error: String(e && e.stack || e) });
    }
  }

  var waiting = [];
  self.onmessage = function (event) {
    if (waiting) waiting.push(event.data);
    else handle(event.data);
  };
  return function started() {
    var queued = waiting;
    waiting = null;
    queued.forEach(handle);
    self.postMessage({ ready: true });
  };
}

// ---- The page ------------------------------------------------------------------------------
var velmora = typeof document === 'undefined' ? null : (function () {
  'use strict';

  // The page's words in English: the window's own texts where the window has them (its
  // catalogues, window/translations/velmora_LANG.ts, are built into the page as
  // VELMORA_WINDOW_TEXTS), the page's own otherwise.
  var english = {
    input: 'Greek text', output: 'Uncial capitals',
    paste: 'Paste', clear: 'Clear', convert: 'Convert', clean: 'Clean', spaces: 'Spaces', copy: 'Copy',
    help: 'Help', ok: '&OK', open: 'Open', save: 'Save',
    paste_about: 'Put the clipboard\'s text into the Greek text area and empty the uncial capitals.',
    clear_about: 'Empty the Greek text area.',
    convert_about: 'Convert accented Greek text to non-accented, uppercase Greek text.',
    copy_about: 'Put the uncial capitals on the clipboard.',
    clean_about: 'Remove punctuation and non-Greek text.',
    spaces_about: 'Replace multiple spaces with a single space.',
    help_about: 'Show what each button does.',
    open_about: 'Open a text file (UTF-8, UTF-16, Windows-1253 or ISO-8859-7) in the Greek text area.',
    save_about: 'Download the uncial capitals, named after the file opened (velmora.txt otherwise).',
    input_buttons: 'Buttons for the Greek text', output_buttons: 'Buttons for the uncial capitals',
    // The window's Help text, then the page's own closing line.
    help_lines: [
      'Convert = Convert accented Greek text to non-accented, uppercase Greek text.',
      'Clean = remove punctuation and non-Greek text.',
      'Spaces = replace multiple spaces with a single space.',
      'Note: There are %1 upper and lower case Greek characters.',
      'Style = how Convert writes the capitals: bare, as the codices wrote them, as modern Greek sets them, or with ' +
        'options of your own (Custom…).',
      'Velmora %1 for the web: this one page is the whole program; it works offline and sends nothing anywhere. ' +
        'Free to use, copy and share, without warranty. Contact: %2. Released %3.'
    ],
    done: '%1: %2 in %3 s',
    bytes: 'bytes',
    paste_refused: 'The browser does not let this page read the clipboard: press Ctrl+V (⌘V on a Mac) in the input area.',
    copy_refused: 'The browser does not let this page write to the clipboard: the output is selected, press Ctrl+C (⌘C on a Mac).',
    paste_refused_touch: 'The browser does not let this page read the clipboard: touch and hold the input area and choose Paste.',
    copy_refused_touch: 'The browser does not let this page write to the clipboard: the output is selected, touch and hold it and choose Copy.',
    copy_refused_part: 'The browser does not let this page write to the clipboard, and the text is too long to select here: Save it instead.',
    not_utf16: '%1: not valid UTF-16. The input is as it was.',
    looks_greek: '%1 is not UTF-8, but looks like Greek in %2: open it so?',
    open_as: 'Open as %1', cancel: 'Cancel',
    shown_part: 'Too long to show whole: the first %1 characters are shown, of %2 in all. Convert, Clean, Spaces, Copy and Save take the whole text; it cannot be edited here.',
    printed_part: 'The first %1 characters of %2: save the text to print all of it.',
    working: '%1: working…',
    not_utf8: '%1: invalid UTF-8 at byte %2. The input is as it was.',
    unreadable: '%1 could not be read. The input is as it was.',
    undone: 'Undone.', redone: 'Redone.', nothing: 'Nothing to undo.', nothing_redo: 'Nothing to redo.',
    drop: 'Type or paste Greek text here, or drop a .txt file on the page.',
    drop_touch: 'Type or paste Greek text here, or open a .txt file.',
    style: 'Style', style_about: 'How Convert writes the capitals.', custom: 'Custom style',
    // The styles, as the window names them, by the core's words.
    styles: { bare: 'Bare capitals', codex: 'Codex', modern: 'Modern Greek capitals', custom: 'Custom…' }
  };

  // The options of a custom style, by the core's words for them and their values (style.h): the
  // label, then the words for each value; a value not listed (a number of letters) shows as it is.
  var optionWords = {
    capitals: ['Capitals', { bare: 'Bare (ΝΕΡΑΙΔΑ)', modern: 'Modern Greek (ΝΕΡΑΪΔΑ, Ή)' }],
    sigma: ['Sigma', { normal: 'Σ', lunate: 'Lunate Ϲ' }],
    iota: ['Iota subscript', { drop: 'Dropped (ΑΡΧΗ)', adscript: 'Written beside (ΑΡΧΗΙ)' }],
    diaeresis: ['Diaeresis', { drop: 'Dropped (Ι Υ)', keep: 'Kept (Ϊ Ϋ)' }],
    'nomina-sacra': ['Nomina sacra (sacred names)',
                     { none: 'None', four: 'The four (ΘΣ ΚΣ ΙΣ ΧΣ)', all: 'All fifteen' }],
    overline: ['Line over nomina sacra', { combining: 'Over each letter (Θ̅Σ̅)', none: 'None (ΘΣ)' }],
    words: ['Word spaces', { spaced: 'Kept', continuous: 'Removed (scriptio continua)' }],
    'non-letters': ['Punctuation and non-Greek text', { keep: 'Kept', drop: 'Dropped' }],
    width: ['Letters a line', { off: 'Lines as they are' }]
  };

  // The page's own translations, of its own words: the window's texts come from the window's
  // catalogues, which the page always has built in (VELMORA_WINDOW_TEXTS). Two of the custom
  // style's choices keep words of the page's own, which fit its narrow layout at 200 %.
  var own = {
    el: {
      'Open': 'Άνοιγμα', 'Save': 'Αποθήκευση',
      'Open a text file (UTF-8, UTF-16, Windows-1253 or ISO-8859-7) in the Greek text area.':
        'Ανοίγει ένα αρχείο κειμένου (UTF-8, UTF-16, Windows-1253 ή ISO-8859-7) στο πεδίο του ελληνικού κειμένου.',
      'Download the uncial capitals, named after the file opened (velmora.txt otherwise).':
        'Κατεβάζει τα μεγαλογράμματα, με το όνομα του αρχείου που ανοίχτηκε (αλλιώς velmora.txt).',
      'Buttons for the Greek text': 'Κουμπιά για το ελληνικό κείμενο',
      'Buttons for the uncial capitals': 'Κουμπιά για τα μεγαλογράμματα',
      'Velmora %1 for the web: this one page is the whole program; it works offline and sends nothing anywhere. Free to use, copy and share, without warranty. Contact: %2. Released %3.':
        'Το Velmora %1 για τον περιηγητή: αυτή η μία σελίδα είναι όλο το πρόγραμμα· λειτουργεί χωρίς σύνδεση ' +
        'και δεν στέλνει τίποτα πουθενά. Ελεύθερο για χρήση, αντιγραφή και διανομή, χωρίς καμία εγγύηση. ' +
        'Επικοινωνία: %2. Κυκλοφόρησε: %3.',
      '%1: %2 in %3 s': '%1: %2 σε %3 s',
      'bytes': 'byte', '.': ',',
      'The browser does not let this page read the clipboard: press Ctrl+V (⌘V on a Mac) in the input area.':
        'Ο περιηγητής δεν επιτρέπει στη σελίδα να διαβάσει το πρόχειρο: πατήστε Ctrl+V (⌘V σε Mac) στο πεδίο εισόδου.',
      'The browser does not let this page write to the clipboard: the output is selected, press Ctrl+C (⌘C on a Mac).':
        'Ο περιηγητής δεν επιτρέπει στη σελίδα να γράψει στο πρόχειρο: το αποτέλεσμα είναι επιλεγμένο, πατήστε Ctrl+C (⌘C σε Mac).',
      'The browser does not let this page read the clipboard: touch and hold the input area and choose Paste.':
        'Ο περιηγητής δεν επιτρέπει στη σελίδα να διαβάσει το πρόχειρο: πατήστε παρατεταμένα στο πεδίο εισόδου και επιλέξτε Επικόλληση.',
      'The browser does not let this page write to the clipboard: the output is selected, touch and hold it and choose Copy.':
        'Ο περιηγητής δεν επιτρέπει στη σελίδα να γράψει στο πρόχειρο: το αποτέλεσμα είναι επιλεγμένο, πατήστε το παρατεταμένα και επιλέξτε Αντιγραφή.',
      'The browser does not let this page write to the clipboard, and the text is too long to select here: Save it instead.':
        'Ο περιηγητής δεν επιτρέπει στη σελίδα να γράψει στο πρόχειρο, και το κείμενο είναι πολύ μεγάλο για να επιλεγεί εδώ: αποθηκεύστε το.',
      '%1: not valid UTF-16. The input is as it was.': '%1: μη έγκυρο UTF-16. Το κείμενο εισόδου δεν άλλαξε.',
      '%1 is not UTF-8, but looks like Greek in %2: open it so?':
        'Το %1 δεν είναι UTF-8, αλλά μοιάζει με ελληνικά σε %2: να ανοιχτεί έτσι;',
      'Open as %1': 'Άνοιγμα ως %1', 'Cancel': 'Ακύρωση',
      'Too long to show whole: the first %1 characters are shown, of %2 in all. Convert, Clean, Spaces, Copy and Save take the whole text; it cannot be edited here.':
        'Πολύ μεγάλο για να φανεί ολόκληρο: φαίνονται οι πρώτοι %1 χαρακτήρες, από %2 συνολικά. Η Μετατροπή, το ' +
        'Καθάρισμα, τα Κενά, η Αντιγραφή και η Αποθήκευση παίρνουν όλο το κείμενο· εδώ δεν διορθώνεται.',
      'The first %1 characters of %2: save the text to print all of it.':
        'Οι πρώτοι %1 χαρακτήρες από %2: αποθηκεύστε το κείμενο για να τυπωθεί όλο.',
      '%1: working…': '%1: σε εξέλιξη…',
      'Nothing to redo.': 'Δεν υπάρχει κάτι για επανάληψη.',
      'Type or paste Greek text here, or open a .txt file.':
        'Πληκτρολογήστε ή επικολλήστε εδώ ελληνικό κείμενο, ή ανοίξτε ένα αρχείο .txt.',
      '%1: invalid UTF-8 at byte %2. The input is as it was.': '%1: μη έγκυρο UTF-8 στο byte %2. Το κείμενο εισόδου δεν άλλαξε.',
      '%1 could not be read. The input is as it was.': 'Το %1 δεν διαβάστηκε. Το κείμενο εισόδου δεν άλλαξε.',
      'Undone.': 'Αναιρέθηκε.', 'Redone.': 'Επαναλήφθηκε.', 'Nothing to undo.': 'Δεν υπάρχει κάτι για αναίρεση.',
      'Type or paste Greek text here, or drop a .txt file on the page.':
        'Πληκτρολογήστε ή επικολλήστε εδώ ελληνικό κείμενο, ή αφήστε ένα αρχείο .txt στη σελίδα.',
      'How Convert writes the capitals.': 'Πώς γράφει τα κεφαλαία η Μετατροπή.',
      'Capitals': 'Κεφαλαία', 'Bare (ΝΕΡΑΙΔΑ)': 'Σκέτα (ΝΕΡΑΙΔΑ)',
      'Modern Greek (ΝΕΡΑΪΔΑ, Ή)': 'Νεοελληνικά (ΝΕΡΑΪΔΑ, Ή)',
      'Sigma': 'Σίγμα', 'Iota subscript': 'Υπογεγραμμένη', 'Dropped (ΑΡΧΗ)': 'Παραλείπεται (ΑΡΧΗ)',
      'Written beside (ΑΡΧΗΙ)': 'Προσγεγραμμένη (ΑΡΧΗΙ)',
      'Diaeresis': 'Διαλυτικά', 'Dropped (Ι Υ)': 'Παραλείπονται (Ι Υ)', 'Kept (Ϊ Ϋ)': 'Διατηρούνται (Ϊ Ϋ)',
      'Nomina sacra (sacred names)': 'Ιερά ονόματα (nomina sacra)',
      'Line over nomina sacra': 'Γραμμή στα ιερά ονόματα', 'Word spaces': 'Κενά ανάμεσα στις λέξεις',
      'Punctuation and non-Greek text': 'Στίξη και μη ελληνικά', 'Dropped': 'Αφαιρούνται',
      'Letters a line': 'Γράμματα ανά γραμμή', 'Lines as they are': 'Οι γραμμές όπως είναι',
      'None (ΘΣ)': 'Χωρίς γραμμή (ΘΣ)', 'Removed (scriptio continua)': 'Όχι (συνεχής γραφή)'
    }
  };
  var windowTexts = VELMORA_WINDOW_TEXTS;

  // The first of the browser's languages that the page speaks; English otherwise.
  function pickLanguage(languages) {
    for (var i = 0; i < languages.length; ++i) {
      var primary = String(languages[i]).toLowerCase().split('-')[0];
      if (primary === 'en' || own[primary]) return primary;
    }
    return 'en';
  }
  var language = pickLanguage(navigator.languages && navigator.languages.length ? navigator.languages
                                                                                : [navigator.language || 'en']);
  // An English text in the page's language: the page's own words, then the window's catalogue.
  function tr(text) {
    if (language === 'en') return text;
    return own[language][text] || (windowTexts[language] && windowTexts[language][text]) || text;
  }
  var t = {};
  Object.keys(english).forEach(function (key) {
    var words = english[key];
    if (Array.isArray(words)) t[key] = words.map(tr);
    else if (typeof words === 'object') {
      t[key] = {};
      Object.keys(words).forEach(function (name) { t[key][name] = tr(words[name]); });
    }
    else t[key] = tr(words);
  });
  t.ok = t.ok.replace('&', '');  // the window's accelerator

  function $(id) { return document.getElementById(id); }
  // `template` with %1, %2 … replaced by the arguments after it, as Qt's arg() does.
  function fill(template) {
    var values = arguments;
    return template.replace(/%(\d)/g, function (_, n) { return values[Number(n)]; });
  }

  var encoder = new TextEncoder();
  var decoder = new TextDecoder('utf-8', { ignoreBOM: true });
  var ShownUnits = VELMORA_SHOWN_UNITS;

  // ---- The worker ----------------------------------------------------------------------------
  var worker = null, asked = 0, answers = new Map(), workerReady;
  function startWorker() {
    var url = URL.createObjectURL(new Blob([VELMORA_SCRIPT], { type: 'text/javascript' }));
    worker = new Worker(url);
    workerReady = new Promise(function (resolve, reject) {
      worker.onmessage = function (event) {
        var answer = event.data;
        if (answer.ready) {
          URL.revokeObjectURL(url);
          resolve();
          return;
        }
        var waiting = answers.get(answer.seq);
        if (!waiting) return;
        if (answer.progress !== undefined) {
          if (waiting.progress) waiting.progress(answer.progress);
          return;
        }
        answers.delete(answer.seq);
        if (answer.error) waiting.reject(new Error(answer.error));
        else waiting.resolve(answer);
      };
      worker.onerror = function (event) {
        reject(event);
        answers.forEach(function (waiting) { waiting.reject(new Error(event.message)); });
        answers.clear();
      };
    });
  }
  // Asks the worker: a promise of its answer; `progress` hears how far it has come.
  function ask(message, progress) {
    return new Promise(function (resolve, reject) {
      message.seq = ++asked;
      answers.set(message.seq, { resolve: resolve, reject: reject, progress: progress });
      worker.postMessage(message);
    });
  }
  function styleWords() { return coreString(_velmora_style()); }

  // Runs an operation of the core on `text` in the worker, as a string both ways: a promise of the
  // result and the size of the text in bytes (UTF-8). `way` ('utf16' or 'utf8', the default, as
  // the buttons hand a text over) picks how the text goes in. For the tests and the benchmark.
  function run(name, text, way) {
    return ask({ type: 'string', name: name, text: text, way: way || 'utf8', style: styleWords() });
  }

  function formatNumber(value, digits) { return value.toFixed(digits).replace('.', tr('.')); }
  function formatSize(bytes) {
    if (bytes < 1000) return bytes + ' ' + t.bytes;
    if (bytes < 1e6) return formatNumber(bytes / 1e3, 1) + ' KB';
    return formatNumber(bytes / 1e6, 1) + ' MB';
  }
  function formatCount(count) { return count.toLocaleString(language); }
  function touch() { return window.matchMedia('(pointer: coarse)').matches; }

  var status, busyBox, busyLabel, busyBar, offerBox;

  function say(text, problem) {
    offerBox.hidden = true;
    offerBox.textContent = '';
    status.textContent = text;
    status.classList.toggle('problem', !!problem);
  }
  function sayDone(what, bytes, started) {
    say(fill(t.done, what, formatSize(bytes), formatNumber((performance.now() - started) / 1000, 2)));
  }
  // Once the browser has drawn what the page changed (or half a second on, in a tab not shown).
  function drawn() {
    return new Promise(function (resolve) {
      var timer = setTimeout(resolve, 500);
      requestAnimationFrame(function () { setTimeout(function () { clearTimeout(timer); resolve(); }, 0); });
    });
  }

  // ---- The style: what Convert writes ----------------------------------------------------
  // The core keeps the style and reads it as words (velmora_set_style); the page only chooses
  // them. The choice, and the custom options as words, are kept in the browser's storage.
  var StyleChoices = ['bare', 'codex', 'modern', 'custom'];
  var StyleKey = 'velmora-style', CustomKey = 'velmora-custom';
  var optionSelects = [];
  var customOptions = null;  // the custom style's options as NAME=VALUE words; null until first chosen

  // Storage may be missing or refuse (private windows, some pages from file://): the choice
  // then lasts as long as the page.
  function load(key) {
    try { return window.localStorage.getItem(key); } catch (e) { return null; }
  }
  function keep(key, value) {
    try { window.localStorage.setItem(key, value); } catch (e) { /* kept for this visit only */ }
  }

  // A NUL-terminated string of the core's.
  function coreString(at) { return decoder.decode(HEAPU8.subarray(at, HEAPU8.indexOf(0, at))); }
  // The options of the style the core writes now, as {NAME: VALUE}.
  function coreOptions() {
    var options = {};
    coreString(_velmora_style()).split(' ').slice(1).forEach(function (word) {  // after the style's name
      var equals = word.indexOf('=');
      options[word.slice(0, equals)] = word.slice(equals + 1);
    });
    return options;
  }
  function setCoreStyle(words) {
    var size = words.length * 3;
    var at = _velmora_style_room(size);
    _velmora_set_style(encoder.encodeInto(words, HEAPU8.subarray(at, at + size)).written);
    return coreOptions();
  }
  function optionsAsWords(options) {
    return Object.keys(options).map(function (name) { return name + '=' + options[name]; }).join(' ');
  }

  // The custom style's controls: one for each option the core has, with its values.
  function makeOptionControls() {
    var box = $('custom-options');
    coreString(_velmora_style_options()).split(' ').forEach(function (word) {
      var name = word.slice(0, word.indexOf('='));
      var words = optionWords[name] || [name, {}];
      var cell = document.createElement('div');
      var label = document.createElement('label');
      var select = document.createElement('select');
      select.id = 'option-' + name;
      select.dataset.option = name;
      label.htmlFor = select.id;
      label.textContent = tr(words[0]);
      word.slice(name.length + 1).split('|').forEach(function (value) {
        var option = document.createElement('option');
        option.value = value;
        option.textContent = words[1][value] ? tr(words[1][value]) : value;
        select.appendChild(option);
      });
      select.addEventListener('change', function () {
        customOptions = optionSelects.map(function (s) { return s.dataset.option + '=' + s.value; }).join(' ');
        chooseStyle('custom');
      });
      cell.appendChild(label);
      cell.appendChild(select);
      box.appendChild(cell);
      optionSelects.push(select);
    });
  }

  // Puts `choice` in force (one of StyleChoices; anything else means the bare capitals): in the
  // core, in the controls and in storage. Custom starts, the first time, from the style before it.
  function chooseStyle(choice) {
    if (StyleChoices.indexOf(choice) < 0) choice = 'bare';
    if (choice === 'custom' && customOptions === null) customOptions = optionsAsWords(coreOptions());
    var options = setCoreStyle(choice === 'custom' ? 'bare ' + customOptions : choice);
    if (choice === 'custom') {
      // The options as the core took them: where it knows no such option or value, the bare capitals'.
      optionSelects.forEach(function (select) { select.value = options[select.dataset.option]; });
      customOptions = optionsAsWords(options);
      keep(CustomKey, customOptions);
    }
    $('style').value = choice;
    $('custom').classList.toggle('hidden', choice !== 'custom');
    keep(StyleKey, choice);
  }

  // ---- The text areas: what each holds, and its history -----------------------------------
  // An area holds a text: {id: null, text} when it shows all of it, or {id, text: the part shown,
  // bytes} when the worker holds it whole. Each area has one history of typing and of the buttons'
  // changes, as the window's: Ctrl+Z and Ctrl+Y in an area walk its own; with the focus elsewhere
  // they walk the areas that the last button changed (both for Paste and Open).
  var HistoryButtonSteps = 32, HistoryBytes = 64 << 20;
  var input, output, printed, areas, lastChanged, order = 0;

  function Area(element, note) {
    this.element = element;
    this.note = note;
    this.state = { id: null, text: '' };
    this.undo = [];
    this.redo = [];
    this.viewBefore = null;
  }
  function bytesOf(state) {
    if (state.bytes === undefined) state.bytes = state.text.length < 1e6 ? encoder.encode(state.text).length : 3 * state.text.length;
    return state.bytes;
  }
  function stepBytes(step) {
    return step.state ? (step.state.id !== null ? bytesOf(step.state) : 2 * step.state.text.length)
                      : 2 * (step.edit.removed.length + step.edit.inserted.length);
  }
  function view(area) {
    var e = area.element;
    return { start: e.selectionStart, end: e.selectionEnd, scroll: e.scrollTop };
  }
  function setView(area, v) {
    if (!v) return;
    var e = area.element;
    e.setSelectionRange(Math.min(v.start, e.value.length), Math.min(v.end, e.value.length));
    e.scrollTop = v.scroll;
  }
  function show(area, state) {
    area.state = state;
    var e = area.element, part = state.id !== null;
    if (e.value !== state.text) e.value = state.text;
    e.readOnly = part;
    area.note.hidden = !part;
    area.note.textContent = part ? fill(t.shown_part, formatCount(state.text.length), formatSize(state.bytes)) : '';
    if (area === output) {
      printed.textContent = state.text + (part ? '\n\n' + fill(t.printed_part, formatCount(state.text.length),
                                                                   formatSize(state.bytes)) : '');
    }
  }
  // The texts the page still refers to: the worker lets the others go.
  function keepHeld(also) {
    var ids = (also || []).slice();
    areas.forEach(function (area) {
      [area.state].concat(area.undo.map(function (s) { return s.state; }), area.redo.map(function (s) { return s.state; }))
        .forEach(function (state) { if (state && state.id !== null) ids.push(state.id); });
    });
    worker.postMessage({ type: 'keep', ids: ids });
  }
  function record(area, step) {
    area.undo.push(step);
    area.redo = [];
    // The oldest steps go first: at most HistoryButtonSteps of the buttons, within 64 MB or twice the text.
    var room = Math.max(HistoryBytes, 2 * bytesOf(area.state));
    var held = area.undo.reduce(function (sum, s) { return sum + stepBytes(s); }, 0);
    var buttons = area.undo.filter(function (s) { return s.state; }).length;
    while (area.undo.length > 1 && (buttons > HistoryButtonSteps || held > room)) {
      var dropped = area.undo.shift();
      held -= stepBytes(dropped);
      if (dropped.state) --buttons;
    }
  }
  // The new texts of areas, as one step of each, from a button: [[area, state], ...].
  function change(changes) {
    ++order;
    lastChanged = changes.map(function (c) { return c[0]; });
    changes.forEach(function (c) {
      var area = c[0];
      record(area, { order: order, state: area.state, before: view(area) });
      show(area, c[1]);
      area.element.setSelectionRange(0, 0);
      area.element.scrollTop = 0;
    });
    keepHeld();
  }
  // Joins a change typed right after the newest step where that was typed too, as the window does:
  // a character typed at its end (up to a word's end), or one deleted before or after it.
  function joinTyping(area, edit) {
    var top = area.undo[area.undo.length - 1];
    if (!top || !top.typing || area.redo.length || /\n/.test(edit.removed + edit.inserted + top.edit.inserted)) return false;
    var e = top.edit;
    if (!edit.removed && edit.inserted && !e.removed && edit.position === e.position + e.inserted.length &&
        !(/\s/.test(edit.inserted[0]) && !/\s/.test(e.inserted[e.inserted.length - 1]))) {
      e.inserted += edit.inserted;
    } else if (!edit.inserted && !e.inserted && edit.position + edit.removed.length === e.position) {
      e.removed = edit.removed + e.removed;
      e.position = edit.position;
    } else if (!edit.inserted && !e.inserted && edit.position === e.position) {
      e.removed += edit.removed;
    } else {
      return false;
    }
    return true;
  }
  function areaOf(element) { return element === input.element ? input : element === output.element ? output : null; }

  function onBeforeInput(event) {
    var area = areaOf(event.target);
    if (event.inputType === 'historyUndo' || event.inputType === 'historyRedo') {
      event.preventDefault();  // the page's own history, not the browser's
      act(function () { walk(area, event.inputType === 'historyUndo'); });
      return;
    }
    area.viewBefore = view(area);
  }
  function onInput(event) {
    var area = areaOf(event.target);
    var old = area.state.text, now = area.element.value;
    if (now === old) return;
    var before = area.viewBefore || null;
    area.viewBefore = null;
    if (area.state.id !== null || now.length > ShownUnits) {
      // A new text in place of one shown in part, or one too long to edit here: a step of its own,
      // the worker holding a long text whole, as it holds a long paste.
      var state = { id: null, text: now };
      ++order;
      record(area, { order: order, state: area.state, before: before || view(area) });
      if (now.length <= ShownUnits) {
        show(area, state);
        keepHeld();
        return;
      }
      area.state = state;
      if (area === output) printed.textContent = now;
      hold(now).then(function (held) {
        state.id = held.id;
        state.text = held.text;
        state.bytes = held.bytes;
        if (area.state === state) show(area, state);
        keepHeld();
      });
      return;
    }
    var p = 0, limit = Math.min(old.length, now.length);
    while (p < limit && old.charCodeAt(p) === now.charCodeAt(p)) ++p;
    var s = 0;
    while (s < limit - p && old.charCodeAt(old.length - 1 - s) === now.charCodeAt(now.length - 1 - s)) ++s;
    var edit = { position: p, removed: old.slice(p, old.length - s), inserted: now.slice(p, now.length - s) };
    var typing = /^(insertText|insertCompositionText|insertReplacementText|delete)/.test(event.inputType || '');
    area.state = { id: null, text: now };
    if (area === output) printed.textContent = now;
    if (typing && joinTyping(area, edit)) return;
    ++order;
    record(area, { order: order, edit: edit, typing: typing,
                   before: before || { start: p, end: p + edit.removed.length, scroll: area.element.scrollTop } });
  }

  // Walks the newest step of `area` back (or the next one forward, with `back` false).
  function walkStep(area, back) {
    var from = back ? area.undo : area.redo, to = back ? area.redo : area.undo;
    var step = from.pop();
    var now = view(area);
    if (step.state) {
      var other = area.state;
      show(area, step.state);
      step.state = other;
    } else {
      var e = step.edit, text = area.state.text;
      var gone = back ? e.inserted : e.removed, come = back ? e.removed : e.inserted;
      show(area, { id: null, text: text.slice(0, e.position) + come + text.slice(e.position + gone.length) });
    }
    setView(area, step.before);
    step.before = now;
    to.push(step);
  }
  // Ctrl+Z (back) or Ctrl+Y: in `area`, or in the areas the last button changed.
  function walk(area, back) {
    var among = area ? [area] : lastChanged;
    var side = function (a) { var s = back ? a.undo : a.redo; return s.length ? s[s.length - 1].order : 0; };
    var chosen = 0;
    among.forEach(function (a) {
      var o = side(a);
      if (o && (!chosen || (back ? o > chosen : o < chosen))) chosen = o;
    });
    if (!chosen) {
      say(back ? t.nothing : t.nothing_redo);
      return;
    }
    among.forEach(function (a) { if (side(a) === chosen) walkStep(a, back); });
    keepHeld();
    say(back ? t.undone : t.redone);
  }
  function onKey(event) {
    if (!(event.ctrlKey || event.metaKey) || event.altKey) return;
    var key = event.key.toLowerCase();
    var back = key === 'z' && !event.shiftKey;
    if (!back && key !== 'y' && !(key === 'z' && event.shiftKey)) return;
    event.preventDefault();
    var area = areaOf(document.activeElement);
    act(function () { walk(area, back); });
  }

  // ---- Work: one button at a time, in the order pressed; a busy sign after 200 ms ----------
  var queue = [], busy = false;
  function act(what) {
    if (busy) queue.push(what);
    else perform(what);
  }
  function perform(what) {
    var result;
    try {
      result = what();
    } catch (e) {
      failed(e);
    }
    if (!result || typeof result.then !== 'function') return;
    busy = true;
    $('page').setAttribute('aria-busy', 'true');
    result.catch(failed).then(function () {
      busy = false;
      busyBox.hidden = true;
      clearTimeout(busyTimer);
      $('page').removeAttribute('aria-busy');
      var next = queue.shift();
      if (next) perform(next);
    });
  }
  function failed(error) {
    say(String(error && error.message || error), true);
  }
  var busyTimer = 0;
  // The busy sign for `what`, shown once it has taken 200 ms; returns what hears the progress.
  function working(what) {
    $('page').setAttribute('aria-busy', 'true');
    say('');
    busyLabel.textContent = fill(t.working, what);
    busyBar.removeAttribute('value');
    clearTimeout(busyTimer);
    busyTimer = setTimeout(function () { busyBox.hidden = false; }, 200);
    return function (fraction) { busyBar.value = fraction; };
  }

  // ---- The buttons ---------------------------------------------------------------------
  function sourceOf(state) { return state.id !== null ? { id: state.id } : { text: state.text }; }
  function operate(name, source) {
    var started = performance.now();
    return ask({ type: 'run', name: name, style: styleWords(), source: sourceOf(source.state) }, working(t[name]))
      .then(function (answer) {
        change([[output, answer.result]]);
        return drawn().then(function () { sayDone(t[name], answer.inputBytes, started); });
      });
  }

  // A long string into the worker, a slice at a time (each encoded to UTF-8 on its own, so that no
  // task takes long): the text as the areas hold it.
  function hold(text) {
    var parts = [], Slice = 1 << 20;
    function next(at) {
      if (at >= text.length) return ask({ type: 'hold', blob: new Blob(parts) }).then(function (a) { return a.result; });
      var end = Math.min(at + Slice, text.length);
      var last = text.charCodeAt(end - 1);
      if (end < text.length && last >= 0xD800 && last <= 0xDBFF) --end;
      parts.push(new Blob([text.slice(at, end)]));
      return new Promise(function (resolve) { setTimeout(resolve, 0); }).then(function () { return next(end); });
    }
    return new Promise(function (resolve) { setTimeout(resolve, 0); }).then(function () { return next(0); });
  }
  // A text the page got whole, as an area's state: held by the worker where it is too long to show.
  function asState(text) {
    if (text.indexOf('\r') >= 0) text = text.replace(/\r\n?/g, '\n');  // as the area holds it
    return text.length <= ShownUnits ? Promise.resolve({ id: null, text: text }) : hold(text);
  }

  function pasteRefused() {
    say(touch() ? t.paste_refused_touch : t.paste_refused, true);
    input.element.focus();
  }
  // The clipboard's text as a Blob where the browser gives one (its text never a string here), or as a string.
  function readClipboard() {
    var clipboard = navigator.clipboard;
    if (clipboard.read) {
      return clipboard.read().then(function (items) {
        var item = items.filter(function (i) { return i.types.indexOf('text/plain') >= 0; })[0];
        return item ? item.getType('text/plain') : '';
      });
    }
    return clipboard.readText();
  }
  function paste() {
    var started = performance.now();
    if (!navigator.clipboard || !navigator.clipboard.readText) { pasteRefused(); return; }
    var progress = working(t.paste);
    return readClipboard().then(function (text) {
      if (typeof text === 'string') return asState(text);
      if (text.size <= ShownUnits) return text.text().then(asState);
      progress(0);
      return ask({ type: 'hold', blob: text }).then(function (a) { return a.result; });
    }).then(function (state) {
      fileName = null;
      change([[input, state], [output, { id: null, text: '' }]]);
      return drawn().then(function () { sayDone(t.paste, bytesOf(state), started); });
    }, pasteRefused);
  }
  // Ctrl+V of more than an area shows: the worker holds the text whole, as for Paste. The browser
  // hands the text over on the page's thread; the rest waits for a task of its own.
  function onPaste(event) {
    var area = areaOf(event.target), e = area.element;
    var data = event.clipboardData && event.clipboardData.getData('text/plain');
    if (!data || area.state.id !== null || e.value.length - (e.selectionEnd - e.selectionStart) + data.length <= ShownUnits) return;
    event.preventDefault();
    var started = performance.now(), start = e.selectionStart, end = e.selectionEnd;
    setTimeout(function () {
      act(function () {
        working(t.paste);
        var text = e.value.length ? e.value.slice(0, start) + data + e.value.slice(end) : data;
        data = null;
        return asState(text).then(function (state) {
          change([[area, state]]);
          return drawn().then(function () { sayDone(t.paste, bytesOf(state), started); });
        });
      });
    }, 0);
  }

  function copyRefused(part) {
    output.element.focus();
    output.element.select();
    say(part ? t.copy_refused_part : touch() ? t.copy_refused_touch : t.copy_refused, true);
  }
  function copy() {
    var started = performance.now();
    var state = output.state, clipboard = navigator.clipboard;
    if (state.id === null) {
      if (!clipboard || !clipboard.writeText) { copyRefused(false); return; }
      return clipboard.writeText(state.text).then(function () { sayDone(t.copy, bytesOf(state), started); },
                                                   function () { copyRefused(false); });
    }
    if (!clipboard || !clipboard.write || typeof ClipboardItem === 'undefined') { copyRefused(true); return; }
    working(t.copy);
    var blob = ask({ type: 'blob', id: state.id, mime: 'text/plain' }).then(function (a) { return a.blob; });
    return clipboard.write([new ClipboardItem({ 'text/plain': blob })]).then(function () {
      sayDone(t.copy, state.bytes, started);
    }, function () { copyRefused(true); });
  }

  function clear() {
    var started = performance.now();
    var bytes = bytesOf(input.state);
    change([[input, { id: null, text: '' }]]);
    sayDone(t.clear, bytes, started);
  }

  var fileName = null;  // the file opened last, after which Save names its file
  var Encodings = { 'windows-1253': 'Windows-1253', 'iso-8859-7': 'ISO-8859-7', 'utf-16le': 'UTF-16', 'utf-16be': 'UTF-16' };
  function openFile(file, encoding) {
    var started = performance.now();
    return ask({ type: 'open', file: file, encoding: encoding }, working(file.name)).then(function (answer) {
      if (answer.unreadable) {
        say(fill(t.unreadable, file.name), true);
      } else if (answer.notUtf16) {
        say(fill(t.not_utf16, file.name), true);
      } else if (answer.offer) {
        offer(file, answer.offer);
      } else if (answer.invalidAt !== undefined) {
        say(fill(t.not_utf8, file.name, answer.invalidAt), true);
      } else {
        fileName = file.name;
        change([[input, answer.result], [output, { id: null, text: '' }]]);
        return drawn().then(function () {
          sayDone(file.name + (Encodings[answer.encoding] ? ' (' + Encodings[answer.encoding] + ')' : ''),
                  file.size, started);
        });
      }
    }, function () {
      say(fill(t.unreadable, file.name), true);
    });
  }
  // A file that looks like Greek in an old encoding: the status line asks whether to open it so.
  function offer(file, encodings) {
    say(fill(t.looks_greek, file.name, Encodings[encodings[0]]));
    offerBox.textContent = '';
    encodings.concat(['']).forEach(function (encoding, i) {
      var button = document.createElement('button');
      button.type = 'button';
      button.textContent = encoding ? fill(t.open_as, Encodings[encoding]) : t.cancel;
      if (!i) button.className = 'main';
      button.addEventListener('click', function () {
        say('');
        if (encoding) act(function () { return openFile(file, encoding); });
      });
      offerBox.appendChild(button);
    });
    offerBox.hidden = false;
    offerBox.firstChild.focus();
  }

  // What Save names the file: after the file opened, homer.txt giving homer-uncial.txt.
  function saveName() {
    return fileName ? fileName.replace(/(\.[^.]*)?$/, '') + '-uncial.txt' : 'velmora.txt';
  }
  function save() {
    var started = performance.now();
    var state = output.state, name = saveName();
    var blob = state.id === null
      ? Promise.resolve(new Blob([state.text], { type: 'text/plain;charset=utf-8' }))
      : ask({ type: 'blob', id: state.id, mime: 'text/plain;charset=utf-8' }, working(t.save)).then(function (a) { return a.blob; });
    return blob.then(function (b) {
      var link = document.createElement('a');
      link.href = URL.createObjectURL(b);
      link.download = name;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(function () { URL.revokeObjectURL(link.href); }, 60000);
      sayDone(t.save, b.size, started);
    });
  }

  function showHelp() {
    var box = $('help-text');
    box.textContent = '';
    var lines = t.help_lines.slice();
    lines[3] = fill(lines[3], _velmora_letter_count());
    lines[5] = fill(lines[5], VELMORA_VERSION, 'velmora@example.org', VELMORA_RELEASE_DATE);
    lines.forEach(function (line) {
      var p = document.createElement('p');
      p.textContent = line;
      box.appendChild(p);
    });
    $('help-box').showModal();
  }

  // ---- Words and wiring ----------------------------------------------------------------
  function translate() {
    document.documentElement.lang = language;
    ['paste', 'clear', 'convert', 'clean', 'spaces', 'copy', 'help', 'open', 'save'].forEach(function (id) {
      $(id).textContent = t[id];
      $(id).title = t[id + '_about'];
    });
    $('input-label').textContent = t.input;
    $('output-label').textContent = t.output;
    $('input-buttons').setAttribute('aria-label', t.input_buttons);
    $('output-buttons').setAttribute('aria-label', t.output_buttons);
    $('help-title').textContent = t.help;
    $('help-close').textContent = t.ok;
    $('style-label').textContent = t.style;
    $('style').title = t.style_about;
    Array.prototype.forEach.call($('style').options, function (o) { o.textContent = t.styles[o.value]; });
    $('custom-legend').textContent = t.custom;
    placeholder();
  }
  // Touch screens have no file to drop.
  function placeholder() { input.element.placeholder = touch() ? t.drop_touch : t.drop; }

  function start() {
    startWorker();
    status = $('status');
    busyBox = $('busy');
    busyLabel = $('busy-label');
    busyBar = $('busy-bar');
    offerBox = $('offer');
    printed = $('printed');
    input = new Area($('input'), $('input-note'));
    output = new Area($('output'), $('output-note'));
    areas = [input, output];
    lastChanged = areas;
    show(input, { id: null, text: input.element.value });
    show(output, { id: null, text: output.element.value });
    translate();
    window.matchMedia('(pointer: coarse)').addEventListener('change', placeholder);
    makeOptionControls();
    customOptions = load(CustomKey);
    chooseStyle(load(StyleKey));
    $('style').addEventListener('change', function (event) { chooseStyle(event.target.value); });
    function button(id, what) { $(id).addEventListener('click', function () { act(what); }); }
    button('convert', function () { return operate('convert', input); });
    button('clean', function () { return operate('clean', output); });
    button('spaces', function () { return operate('spaces', output); });
    button('paste', paste);
    button('copy', copy);
    button('clear', clear);
    button('save', save);
    $('help').addEventListener('click', showHelp);
    $('open').addEventListener('click', function () { $('file').click(); });
    $('file').addEventListener('change', function (event) {
      var file = event.target.files[0];
      event.target.value = '';
      if (file) act(function () { return openFile(file); });
    });
    var page = $('page');
    // Files only: text dragged within or into the areas is the browser's to drop.
    function carriesFiles(event) {
      return event.dataTransfer && Array.prototype.indexOf.call(event.dataTransfer.types, 'Files') >= 0;
    }
    document.addEventListener('dragover', function (event) {
      if (!carriesFiles(event)) return;
      event.preventDefault();
      event.dataTransfer.dropEffect = 'copy';
      page.classList.add('dropping');
    });
    document.addEventListener('dragleave', function () { page.classList.remove('dropping'); });
    document.addEventListener('drop', function (event) {
      if (!carriesFiles(event)) return;
      event.preventDefault();
      page.classList.remove('dropping');
      var file = event.dataTransfer.files[0];
      if (file) act(function () { return openFile(file); });
    });
    document.addEventListener('keydown', onKey);
    areas.forEach(function (area) {
      area.element.addEventListener('beforeinput', onBeforeInput);
      area.element.addEventListener('input', onInput);
      area.element.addEventListener('paste', onPaste);
    });
    workerReady.then(function () { document.body.dataset.ready = 'true'; }, function (e) { failed(e.message || e); });
  }

  // For the tests and the benchmark: the core on a string; a text held as the buttons hold it; an
  // operation on an area as its button runs it, with the worker's own timings.
  function held(text) { return asState(text); }
  function operateHeld(name, state) {
    return ask({ type: 'run', name: name, style: styleWords(), source: sourceOf(state) }).then(function (answer) {
      keepHeld([state.id]);  // the result goes again
      return answer;
    });
  }
  // The whole text of an area ('input' or 'output'), shown or held.
  function wholeBlob(which) {
    var state = (which === 'input' ? input : output).state;
    if (state.id === null) return Promise.resolve(new Blob([state.text]));
    return ask({ type: 'blob', id: state.id, mime: 'text/plain' }).then(function (a) { return a.blob; });
  }
  function wholeText(which) {
    var state = (which === 'input' ? input : output).state;
    if (state.id === null) return Promise.resolve(state.text);
    return wholeBlob(which).then(function (blob) { return blob.arrayBuffer(); })
      .then(function (bytes) { return decoder.decode(bytes); });  // a byte-order mark kept as the text's
  }
  return { start: start, run: run, hold: held, operate: operateHeld, text: wholeText, blob: wholeBlob, language: language,
           shownUnits: ShownUnits };
})();

// The module may be ready before this runs, or only after; in the worker, the worker starts.
if (velmora) {
  if (runtimeInitialized) velmora.start();
  else Module.onRuntimeInitialized = velmora.start;
} else {
  (function (started) {
    if (runtimeInitialized) started();
    else Module.onRuntimeInitialized = started;
  })(velmoraWorker());
}
