// The page: its buttons, the style of Convert, the clipboard, files, the status line, undo and its
// two languages.
// Every operation on a text runs in the core (velmora_web.cpp): the text's UTF-16 code units
// are copied straight into the module's memory, and the result decoded once.

var velmora = (function () {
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
    open_about: 'Open a UTF-8 text file in the Greek text area.',
    save_about: 'Download the uncial capitals as velmora.txt.',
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
    not_utf8: '%1: invalid UTF-8 at byte %2. The input is as it was.',
    unreadable: '%1 could not be read. The input is as it was.',
    undone: 'Undone.', redone: 'Redone.', nothing: 'Nothing to undo.',
    drop: 'Type or paste Greek text here, or drop a .txt file on the page.',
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
      'Open a UTF-8 text file in the Greek text area.': 'Ανοίγει ένα αρχείο κειμένου UTF-8 στο πεδίο του ελληνικού κειμένου.',
      'Download the uncial capitals as velmora.txt.': 'Κατεβάζει τα μεγαλογράμματα ως velmora.txt.',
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
  var utf16 = new TextDecoder('utf-16le', { ignoreBOM: true });
  var Operations = { convert: 0, clean: 1, spaces: 2 };

  // Runs an operation of the core on `text`: the result, and the size of the text in bytes
  // (UTF-8). Greek text goes through faster as UTF-16: its code units copied in, and the
  // result decoded from UTF-16. Text that is mostly ASCII (English) goes faster through the
  // browser's UTF-8 encoder and decoder, which take ASCII quickly (bench/web_bench.py gives
  // both ways). `way` ('utf16' or 'utf8') picks one; by default the page looks at the text.
  function run(name, text, way) {
    if (Operations[name] === undefined) throw new Error('no operation ' + name);
    if ((way || (mostlyAscii(text) ? 'utf8' : 'utf16')) === 'utf8') {
      var size = text.length * 3;  // UTF-8 takes at most three bytes for each UTF-16 unit
      var at = _velmora_room(size);  // the module's memory may grow: HEAPU8 after this
      var written = encoder.encodeInto(text, HEAPU8.subarray(at, at + size)).written;
      var bytes = _velmora_run(Operations[name], written, true);
      var result8 = _velmora_result();
      return { text: decoder.decode(HEAPU8.subarray(result8, result8 + bytes)), bytes: written };
    }
    var count = text.length;
    var room = _velmora_room16(count);
    var units = new Uint16Array(HEAPU8.buffer, room, count);
    for (var i = 0; i < count; ++i) units[i] = text.charCodeAt(i);
    var length = _velmora_run16(Operations[name], count, false);
    var result = _velmora_result16();
    return { text: utf16.decode(new Uint16Array(HEAPU8.buffer, result, length)),
             bytes: _velmora_input_bytes() };
  }

  // Whether three quarters or more of the first few thousand characters are ASCII.
  function mostlyAscii(text) {
    var count = Math.min(text.length, 4096), ascii = 0;
    for (var i = 0; i < count; ++i) ascii += text.charCodeAt(i) < 0x80 ? 1 : 0;
    return 4 * ascii >= 3 * count;
  }

  // The bytes of a file as text, or the offset of the first byte that is not UTF-8.
  function decodeFile(bytes) {
    var at = _velmora_room(bytes.length);
    HEAPU8.set(bytes, at);
    var invalid = _velmora_invalid_at(bytes.length);
    if (invalid >= 0) return { invalidAt: invalid };
    return { text: decoder.decode(HEAPU8.subarray(at, at + bytes.length)) };
  }

  function formatNumber(value, digits) { return value.toFixed(digits).replace('.', tr('.')); }
  function formatSize(bytes) {
    if (bytes < 1000) return bytes + ' ' + t.bytes;
    if (bytes < 1e6) return formatNumber(bytes / 1e3, 1) + ' KB';
    return formatNumber(bytes / 1e6, 1) + ' MB';
  }

  var input, output, status;

  function say(text, problem) {
    status.textContent = text;
    status.classList.toggle('problem', !!problem);
  }
  function sayDone(what, bytes, started) {
    say(fill(t.done, what, formatSize(bytes), formatNumber((performance.now() - started) / 1000, 2)));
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

  // ---- Undo: a snapshot of both areas before each button's change ------------------------
  // The browser undoes typing itself; a button's change is one step of the page's, and
  // Ctrl+Z takes it back where the area has not been typed into since (or the browser has
  // nothing of its own left to undo).
  var history = [], future = [];
  var HistorySteps = 32, HistoryUnits = 32 << 20;  // UTF-16 code units: 64 MB
  var typed = new Map();   // area -> typed into since the last button's change
  var shown = new Map();   // area -> the text a button last put there (unless typed into since)

  // The text of an area: the page's own string where it put it there and nobody typed since.
  function areaText(area) { return typed.get(area) ? area.value : shown.get(area); }
  function state() { return { input: areaText(input), output: areaText(output) }; }
  function setArea(area, text) {
    if (text.indexOf('\r') >= 0) text = text.replace(/\r\n?/g, '\n');  // as the area holds it
    area.value = text;
    shown.set(area, text);
    typed.set(area, false);
  }
  function restore(snapshot) {
    setArea(input, snapshot.input);
    setArea(output, snapshot.output);
  }
  // Puts `changes` ({input, output}: the new texts of the areas that change) in place as one step.
  function change(changes) {
    history.push(state());
    future = [];
    if ('input' in changes) setArea(input, changes.input);
    if ('output' in changes) setArea(output, changes.output);
    // The oldest steps go first: at most HistorySteps, within 64 MB or twice the texts.
    var size = function (step) { return step.input.length + step.output.length; };
    var room = Math.max(HistoryUnits, 2 * size(state()));
    var held = history.reduce(function (sum, step) { return sum + size(step); }, 0);
    while (history.length > HistorySteps || (history.length > 1 && held > room)) held -= size(history.shift());
  }
  function undo() {
    if (!history.length) { say(t.nothing); return; }
    future.push(state());
    restore(history.pop());
    say(t.undone);
  }
  function redo() {
    if (!future.length) return;
    history.push(state());
    restore(future.pop());
    say(t.redone);
  }

  var nativeUndoDone = false;
  function onKey(event) {
    if (!(event.ctrlKey || event.metaKey) || event.altKey) return;
    var key = event.key.toLowerCase();
    var isUndo = key === 'z' && !event.shiftKey;
    var isRedo = key === 'y' || (key === 'z' && event.shiftKey);
    if (!isUndo && !isRedo) return;
    var area = document.activeElement;
    if ((area === input || area === output) && typed.get(area)) {
      if (isRedo) return;  // the browser redoes its typing
      // The browser undoes the typing; when it has nothing left, the page's step goes.
      nativeUndoDone = false;
      setTimeout(function () {
        if (!nativeUndoDone) {
          typed.set(area, false);
          shown.set(area, area.value);
          undo();
        }
      }, 0);
      return;
    }
    event.preventDefault();
    if (isUndo) undo(); else redo();
  }
  function onInput(event) {
    typed.set(event.target, true);
    if (event.inputType === 'historyUndo' || event.inputType === 'historyRedo') {
      nativeUndoDone = true;
      return;
    }
    future = [];
  }

  // ---- The buttons ---------------------------------------------------------------------
  function operate(name, source) {
    var started = performance.now();
    var result = run(name, areaText(source));  // what the page put there needs no copy out of the area
    change({ output: result.text });
    sayDone(t[name], result.bytes, started);
  }

  function pasteRefused() {
    say(t.paste_refused, true);
    input.focus();
  }
  function paste() {
    var started = performance.now();
    if (!navigator.clipboard || !navigator.clipboard.readText) { pasteRefused(); return Promise.resolve(); }
    return navigator.clipboard.readText().then(function (text) {
      change({ input: text, output: '' });
      sayDone(t.paste, encoder.encode(text).length, started);
    }, pasteRefused);
  }

  function copyRefused() {
    output.focus();
    output.select();
    say(t.copy_refused, true);
  }
  function copy() {
    var started = performance.now();
    var text = areaText(output);
    if (!navigator.clipboard || !navigator.clipboard.writeText) { copyRefused(); return Promise.resolve(); }
    return navigator.clipboard.writeText(text).then(function () {
      sayDone(t.copy, encoder.encode(text).length, started);
    }, copyRefused);
  }

  function clear() {
    var started = performance.now();
    var bytes = encoder.encode(areaText(input)).length;
    change({ input: '' });
    sayDone(t.clear, bytes, started);
  }

  function openFile(file) {
    var started = performance.now();
    return file.arrayBuffer().then(function (buffer) {
      var bytes = new Uint8Array(buffer);
      var decoded = decodeFile(bytes);
      if (decoded.invalidAt !== undefined) {
        say(fill(t.not_utf8, file.name, decoded.invalidAt), true);
        return;
      }
      change({ input: decoded.text, output: '' });
      sayDone(file.name, bytes.length, started);
    }, function () {
      say(fill(t.unreadable, file.name), true);
    });
  }

  function save() {
    var started = performance.now();
    var blob = new Blob([areaText(output)], { type: 'text/plain;charset=utf-8' });
    var link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = 'velmora.txt';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 60000);
    sayDone(t.save, blob.size, started);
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
    $('help-title').textContent = t.help;
    $('help-close').textContent = t.ok;
    input.placeholder = t.drop;
    $('style-label').textContent = t.style;
    $('style').title = t.style_about;
    Array.prototype.forEach.call($('style').options, function (o) { o.textContent = t.styles[o.value]; });
    $('custom-legend').textContent = t.custom;
  }

  function start() {
    input = $('input');
    output = $('output');
    status = $('status');
    setArea(input, input.value);
    setArea(output, output.value);
    translate();
    makeOptionControls();
    customOptions = load(CustomKey);
    chooseStyle(load(StyleKey));
    $('style').addEventListener('change', function (event) { chooseStyle(event.target.value); });
    $('convert').addEventListener('click', function () { operate('convert', input); });
    $('clean').addEventListener('click', function () { operate('clean', output); });
    $('spaces').addEventListener('click', function () { operate('spaces', output); });
    $('paste').addEventListener('click', paste);
    $('copy').addEventListener('click', copy);
    $('clear').addEventListener('click', clear);
    $('help').addEventListener('click', showHelp);
    $('save').addEventListener('click', save);
    $('open').addEventListener('click', function () { $('file').click(); });
    $('file').addEventListener('change', function (event) {
      var file = event.target.files[0];
      event.target.value = '';
      if (file) openFile(file);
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
      if (file) openFile(file);
    });
    document.addEventListener('keydown', onKey);
    input.addEventListener('input', onInput);
    output.addEventListener('input', onInput);
    document.body.dataset.ready = 'true';
  }

  return { start: start, run: run, mostlyAscii: mostlyAscii, language: language };
})();

// The module may be ready before this runs, or only after.
if (runtimeInitialized) velmora.start();
else Module.onRuntimeInitialized = velmora.start;
