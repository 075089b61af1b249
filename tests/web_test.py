#!/usr/bin/python3
"""web_test.py PAGE VELMORA_CLI WINDOW_SOURCE OUTPUT_FOLDER

The page velmora.html in Debian's headless Chromium, opened from file:// (Selenium and
chromedriver, and the DevTools protocol through them):
  - every button clicked on a table of texts, the results held byte for byte to velmora-cli
    (Convert on the input, then Clean and Spaces on the output), the status line after each;
    each operation on each text both ways the page hands a text to the core;
  - the styles: each named style and custom ones, chosen with the page's controls, Convert held
    to velmora-cli with the same options, on texts that go through the core in several pieces;
    the choice and the custom options kept across a reload, what is stored and not known taken
    as the bare capitals; the custom options the same as velmora-cli's, named for screen readers
    and reached by the keyboard;
  - undo: Ctrl+Z takes back each button's change, and typing is undone by the browser first;
  - Help: the window's Help text (read from WINDOW_SOURCE) with the page's closing line;
  - the clipboard: Copy then Paste with permission granted; with it refused, the one-line
    message, and Ctrl+V in the input area pastes;
  - files: one chosen with Open, one dropped, one that is not UTF-8 (velmora-cli's byte
    number, nothing changed), and Save's download;
  - the Greek page where the browser asks for Greek;
  - labels, keyboard order, visible focus, no sideways scrolling at 360 pixels and at 200 %;
  - no network request of any kind (the browser's own log), from file:// and from a static
    web server on this machine;
  - screenshots at 1280x800 and 360x740 into OUTPUT_FOLDER, in English and Greek, and of the
    custom style's options (the whole page, as tall as it is).
"""
import base64
import functools
import hashlib
import http.server
import json
import os
import pathlib
import random
import re
import shlex
import subprocess
import sys
import tempfile
import threading
import time
import unicodedata
import xml.etree.ElementTree as ElementTree

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.select import Select

page, cli, window_source, out_folder = (pathlib.Path(a).resolve() for a in sys.argv[1:5])
out_folder.mkdir(parents=True, exist_ok=True)
page_url = page.as_uri()
root = pathlib.Path(__file__).resolve().parent.parent  # the source tree
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print('FAIL:', what)
    return condition


POLYTONIC = ('Ἐν ἀρχῇ ἦν ὁ λόγος, καὶ ὁ λόγος ἦν πρὸς τὸν θεόν.\n'
             'Μῆνιν ἄειδε θεὰ Πηληϊάδεω Ἀχιλῆος  οὐλομένην,   ἣ μυρί᾽ Ἀχαιοῖς ἄλγε᾽ ἔθηκε·\n'
             'ᾯ ᾅδης ῥῆμα Ὑΐ ὕδωρ ᾠδή ἀΰτή — «ΆΈΉΊΌΎΏ ΪΫ ΐΰ»!\n')
TEXTS = {
    'polytonic': POLYTONIC,
    'decomposed': unicodedata.normalize('NFD', POLYTONIC) + 'a\u0301 1\u0308 \u0301\u0342 ε\u0301\u0314\u0345 ω\u0345\n',
    'printed letter forms': 'ϲ Ϲ ϐ ϑ ϕ ϖ ϰ ϱ ϵ ϴ ϒ ϓ ϔ \u1fbe \u2126, ϲοφία ϐίϐλοϲ τῷ Ω\u0301\n',
    'mixed line breaks': 'α\r\nβ\rγ\nδ\r\n\r\nε  ζ \r\r\n  η\t\tθ  \n\n',
    'empty': '',
    'outside the BMP': '\U0001D504 λόγος \U0001F600 ὁ \U00010143 αʹ \U0001D6C2\u0301 ἄ\U0001F600\u0301\n',
    # Characters of one to four bytes from every plane: the page's copies between UTF-16 and UTF-8.
    'every plane': ''.join(chr(c) for c in range(1, 0x110000, 89) if not 0xD800 <= c <= 0xDFFF),
    'byte order mark and controls': '\ufeffἄλφα\tβῆτα\x0bγάμμα\x00δ  ε\u00a0ζ\u2028η',
}


# The styles. Custom ones give every option (velmora-cli's --OPTION=VALUE words), over the bare
# capitals' own: what the page's custom style is.
BARE_OPTIONS = {'capitals': 'bare', 'sigma': 'normal', 'iota': 'drop', 'diaeresis': 'drop', 'nomina-sacra': 'none',
                'overline': 'combining', 'words': 'spaced', 'non-letters': 'keep', 'width': 'off'}
CUSTOM_STYLES = [
    {**BARE_OPTIONS, 'sigma': 'lunate', 'iota': 'adscript', 'nomina-sacra': 'all', 'overline': 'none'},
    {**BARE_OPTIONS, 'capitals': 'modern', 'sigma': 'lunate', 'words': 'continuous', 'width': '20'},
    {**BARE_OPTIONS, 'diaeresis': 'keep', 'nomina-sacra': 'four', 'non-letters': 'drop', 'width': '5'},
    {**BARE_OPTIONS, 'capitals': 'modern', 'nomina-sacra': 'all', 'non-letters': 'drop', 'words': 'continuous',
     'width': '80'},
    {**BARE_OPTIONS, 'iota': 'adscript', 'diaeresis': 'keep', 'nomina-sacra': 'four', 'width': '13'},
]
# (choice on the page, custom options, velmora-cli's options)
STYLES = ([('bare', None, ['--convert']), ('bare', None, ['--style=bare']), ('codex', None, ['--style=codex']),
           ('modern', None, ['--style=modern'])] +
          [('custom', options, [f'--{name}={value}' for name, value in options.items()]) for options in CUSTOM_STYLES])

SACRED = ('Ἐν ἀρχῇ ἦν ὁ λόγος, καὶ ὁ λόγος ἦν πρὸς τὸν θεόν, καὶ θεὸς ἦν ὁ λόγος.\n'
          'Ἰησοῦς Χριστὸς υἱὸς θεοῦ· κύριε, ἐλέησον. Ἰησοῦ Χριστοῦ κυρίῳ Ἰησοῦν Χριστῷ\n'
          'Πάτερ ἡμῶν ὁ ἐν τοῖς οὐρανοῖς· τῷ πνεύματι τοῦ ἀνθρώπου, ἀνθρώποις, Δαυὶδ Ἰερουσαλὴμ Ἰσραήλ\n'
          '\n\nμήτηρ πατρὸς σωτῆρος σταυροῦ οὐρανοῦ πνεῦμα υἱῷ (θεός) ΘΕΟΣ θεοῦ-λόγος θεοῦς θεὸ\n')
MODERN = ('Η νεράιδα και οι άυλες σκιές· ή εσύ ή εγώ. Το τρόλεϊ, η πρωτεΐνη, ΆΥΛΟΣ, Μαΐου, ευνοΐα.\n'
          'Mixed with English: the word “θεός” means god; Χριστός (Christ) has 7 letters.\n'
          '\tTabs\tand  spaces, ᾳ ῃ ῳ ᾼ, ϲοφία, Ή ή Ἤ ἢ, ά\u0323ι, e\u0301.\r\nA CR LF, a lone CR\rand the end')
STYLE_TEXTS = {
    'polytonic': POLYTONIC + SACRED,
    'modern and English': MODERN,
    'decomposed': unicodedata.normalize('NFD', SACRED + MODERN),
    # Three quarters ASCII: the page's button hands it to the core as UTF-8.
    'mostly English': 'Mostly English, as notes and papers are, with a little Greek now and then: ὁ λόγος τοῦ θεοῦ, '
                      'Νεράιδα ή άυλες.\n' * 40,
}

# How the page hands a text to the core: 64 Ki code units at a time (velmora_web.cpp's
# PieceUnits), or as UTF-8 256 KiB at a time, each piece cut back to whole characters.
PIECE_UNITS = 64 * 1024
PIECE_BYTES = 4 * PIECE_UNITS


def units(text):
    return len(text.encode('utf-16-le')) // 2


def utf8_bytes(text):
    return len(text.encode())


def across_pieces():
    """A text that goes through the core in several pieces either way, cut inside a sacred name,
    between a letter and its marks, and inside a word of the modern rule; the lines of prose in
    between make lines of every width cut across pieces too."""
    prose = SACRED + POLYTONIC + MODERN.replace('\r', '') + '\n'
    text = ''

    def reach(size, at, word, inside):
        """`text`, then prose, spaces and `word`, so that the cut at `at` (measured by `size`)
        falls after the first `inside` characters of `word`."""
        nonlocal text
        while size(text + prose + word[:inside]) < at:
            text += prose
        text += ' ' * (at - size(text + word[:inside])) + word + ' '
        check(size(text[:len(text) - len(word) - 1 + inside]) == at, f'the cut at {at} falls inside {word!r}')

    reach(units, PIECE_UNITS, 'θεοῦ', 2)
    reach(units, 2 * PIECE_UNITS, unicodedata.normalize('NFD', 'ᾅδης'), 1)
    reach(utf8_bytes, PIECE_BYTES, 'Χριστοῦ', 3)
    reach(units, 3 * PIECE_UNITS, 'νεράιδα', 4)
    return text + prose


def velmora_cli(data, *options):
    return subprocess.run([str(cli), *options], input=data, capture_output=True, check=True).stdout


def cli_error(path):
    run = subprocess.run([str(cli), str(path)], capture_output=True)
    return run.returncode, run.stderr.decode()


def cli_error_bytes(folder, name, data):
    path = folder / name
    path.write_bytes(data)
    return cli_error(path)


def start_browser(language):
    options = webdriver.ChromeOptions()
    options.binary_location = '/usr/bin/chromium'
    for flag in ('--headless=new', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
                 '--disable-background-networking', '--disable-component-update', '--disable-sync',
                 '--disable-dev-shm-usage', '--window-size=1280,800', f'--lang={language}',
                 f'--user-data-dir={tempfile.mkdtemp(prefix="velmora-web-")}'):
        options.add_argument(flag)
    options.add_experimental_option('prefs', {'intl.accept_languages': language})
    options.set_capability('goog:loggingPrefs', {'performance': 'ALL', 'browser': 'ALL'})
    driver = webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)
    driver.get(page_url)
    wait_for(driver, lambda: driver.execute_script('return document.body.dataset.ready === "true"'), 'the page starts')
    return driver


def wait_for(driver, condition, what, seconds=10):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.05)
    return check(False, f'timed out waiting until {what}')


class Page:
    def __init__(self, driver):
        self.d = driver

    def value(self, area):
        return self.d.execute_script('return document.getElementById(arguments[0]).value', area)

    def whole(self, area):
        """The whole text of the area, where it shows only a part of it."""
        return self.d.execute_async_script('velmora.text(arguments[0]).then(arguments[1])', area)

    def type_text(self, area, text):
        """Puts `text` in the area as typing would (an input event)."""
        self.d.execute_script(
            'const a = document.getElementById(arguments[0]); a.value = arguments[1];'
            'a.dispatchEvent(new InputEvent("input", {inputType: "insertText", bubbles: true}));', area, text)

    def status(self):
        return self.d.find_element(By.ID, 'status').text

    def click(self, button):
        """Clicks the button (brought to the middle of the window: the status line at its foot
        covers what is behind it) and waits for the page to finish and write the status line."""
        self.d.execute_script('document.getElementById("status").textContent = ""')
        element = self.d.find_element(By.ID, button)
        self.d.execute_script('arguments[0].scrollIntoView({block: "center"})', element)
        element.click()
        self.idle(f'the status after {button}')
        return self.status()

    def idle(self, what='the page is done'):
        """Waits until the page has done what it was asked (it works in a worker) and said so."""
        wait_for(self.d, lambda: self.d.execute_script(
            'return !document.getElementById("page").hasAttribute("aria-busy") &&'
            ' document.getElementById("status").textContent !== ""'), what, 60)

    def run(self, names, text, way):
        """The core's operations `names` on `text` as the page hands a string over `way`: their results."""
        return self.d.execute_async_script(
            'const [names, text, way, done] = arguments;'
            'Promise.all(names.map(n => velmora.run(n, text, way))).then(r => done(r.map(x => x.text)),'
            ' e => done(String(e)));', names, text, way)

    def keys(self, *keys):
        chain = ActionChains(self.d)
        for key in keys:
            chain.key_down(Keys.CONTROL).send_keys(key).key_up(Keys.CONTROL)
        chain.perform()
        time.sleep(0.1)

    def cdp(self, command, **parameters):
        return self.d.execute_cdp_cmd(command, parameters)


def utf8_size(text):
    """The size in the status line, as the page writes it in English."""
    n = len(text.replace('\r\n', '\n').replace('\r', '\n').encode())
    return f'{n} bytes' if n < 1000 else f'{n / 1e3:.1f} KB' if n < 1e6 else f'{n / 1e6:.1f} MB'


def test_operations(p, work):
    """Each text of the table through Convert, Clean and Spaces, held to velmora-cli; then undo."""
    for name, text in TEXTS.items():
        data = text.encode()
        converted = velmora_cli(data, '--convert')
        cleaned = velmora_cli(converted, '--clean')
        collapsed = velmora_cli(cleaned, '--spaces')
        # Both ways the page has of handing a text to the core (as UTF-16, and as UTF-8 through
        # the browser's encoder and decoder), whichever it picks for this text.
        for way in ('utf16', 'utf8'):
            got = p.run(['convert', 'clean', 'spaces'], text, way)
            check([g.encode() for g in got] == [velmora_cli(data, o) for o in ('--convert', '--clean', '--spaces')],
                  f'{name}: the operations as {way} differ from velmora-cli')
        p.type_text('input', text)
        status = p.click('convert')
        check(re.fullmatch(rf'Convert: {re.escape(utf8_size(text))} in \d+\.\d\d s', status),
              f'{name}: the status after Convert is {status!r}')
        check(p.whole('output').encode() == converted, f'{name}: Convert differs from velmora-cli --convert')
        p.click('clean')
        check(p.whole('output').encode() == cleaned, f'{name}: Clean differs from velmora-cli --clean')
        p.click('spaces')
        check(p.whole('output').encode() == collapsed, f'{name}: Spaces differs from velmora-cli --spaces')
        # Spaces straight after Convert too: it keeps what Clean would take away.
        p.click('convert')
        p.click('spaces')
        check(p.whole('output').encode() == velmora_cli(converted, '--spaces'),
              f'{name}: Spaces after Convert differs from velmora-cli --spaces')

    test_undo(p)


def focus(p, element_id):
    p.d.execute_script('document.getElementById(arguments[0]).focus()', element_id)


def test_undo(p):
    """Undo as the window has it: each area one history of typing and of the buttons' changes,
    walked by Ctrl+Z and Ctrl+Y (or Ctrl+Shift+Z) in that area; with the focus on a button, the
    areas that the last button changed; nothing undone comes back but by redo."""
    text = TEXTS['polytonic']
    converted = velmora_cli(text.encode(), '--convert').decode()
    cleaned = velmora_cli(converted.encode(), '--clean').decode()
    reload(p)  # histories of its own
    p.type_text('input', text)
    p.type_text('output', 'before')
    p.click('convert')
    p.click('clean')
    p.click('clear')
    check(p.value('input') == '' and p.value('output') == cleaned, 'Clear empties the input only')
    # (where the focus is, the keys, then the input and the output, what it shows)
    for where, keys, expected, what in (
            ('clear', 'z', (text, cleaned), 'Ctrl+Z on the Clear button takes Clear back'),
            ('clear', 'z', ('', cleaned), 'the next Ctrl+Z there takes back the typing in the input, the area Clear changed'),
            ('clear', 'z', ('', cleaned), 'the input has nothing older: nothing changes'),
            ('clear', 'y', (text, cleaned), 'Ctrl+Y there types the input again'),
            ('output', 'z', (text, converted), 'Ctrl+Z in the output takes Clean back'),
            ('output', 'y', (text, cleaned), 'Ctrl+Y in the output does Clean again'),
            ('output', 'Z', (text, cleaned), 'Ctrl+Shift+Z in the output finds nothing more to redo'),
            ('output', 'zz', (text, 'before'), 'Ctrl+Z twice more in the output takes back Clean and Convert'),
            ('output', 'z', (text, ''), 'and then the typing in the output'),
            ('input', 'z', ('', ''), 'Ctrl+Z in the input takes back its own typing, not the output\'s'),
            ('input', 'Z', (text, ''), 'Ctrl+Shift+Z in the input types it again'),
            ('output', 'yy', (text, converted), 'Ctrl+Y in the output walks its steps forward again')):
        focus(p, where)
        for key in keys:
            if key == 'Z':
                ActionChains(p.d).key_down(Keys.CONTROL).key_down(Keys.SHIFT).send_keys('z').key_up(Keys.SHIFT) \
                    .key_up(Keys.CONTROL).perform()
                time.sleep(0.1)
            else:
                p.keys(key)
        got = (p.value('input'), p.value('output'))
        check(got == expected, f'{what}: {got!r}')
        check(p.d.execute_script('return document.activeElement.id') == where, f'{what}: the focus stays on {where}')

    # The history keeps the newest 32 changes of the buttons.
    focus(p, 'output')
    p.d.execute_script("for (let i = 0; i < 40; ++i) document.getElementById('spaces').click();")
    p.idle('40 clicks of Spaces')
    undone = p.d.execute_script("""
        const z = () => document.dispatchEvent(new KeyboardEvent('keydown', {key: 'z', ctrlKey: true, bubbles: true}));
        let count = 0;
        for (z(); document.getElementById('status').textContent === 'Undone.' && count < 50; z()) ++count;
        return count;""")
    check(undone == 32, f'the history keeps 32 changes of the buttons, not {undone}')
    before = p.value('output')
    p.click('convert')
    output = p.d.find_element(By.ID, 'output')
    output.click()
    output.send_keys(Keys.END, ' typed')
    check(p.value('output') == converted + ' typed', 'typing in the output area')
    p.keys('z')
    check(p.value('output') == converted, 'Ctrl+Z in the area takes back the word typed')
    p.keys('z')
    check(p.value('output') == before, 'the next Ctrl+Z in the area takes back Convert')

    # As the report had it: type "λόγος", Convert, back into the input.
    reload(p)
    area = p.d.find_element(By.ID, 'input')
    area.click()
    area.send_keys('λόγος')
    p.click('convert')
    for where, key, expected, what in (
            ('input', 'z', ('', 'ΛΟΓΟΣ'), 'Ctrl+Z in the input takes the typing back, and leaves the output'),
            ('input', 'z', ('', 'ΛΟΓΟΣ'), 'a second Ctrl+Z brings nothing back'),
            ('input', 'y', ('λόγος', 'ΛΟΓΟΣ'), 'Ctrl+Y types it again'),
            ('output', 'z', ('λόγος', ''), 'Ctrl+Z in the output takes Convert back, and leaves the input'),
            ('output', 'z', ('λόγος', ''), 'and nothing more'),
            ('convert', 'y', ('λόγος', 'ΛΟΓΟΣ'), 'Ctrl+Y on Convert does it again'),
            ('convert', 'z', ('λόγος', ''), 'Ctrl+Z on Convert takes it back'),
            ('convert', 'z', ('λόγος', ''), 'and no further: Convert changed the output alone')):
        focus(p, where)
        p.keys(key)
        got = (p.value('input'), p.value('output'))
        check(got == expected, f'"λόγος": {what}: {got!r}')
        check(p.d.execute_script('return document.activeElement.id') == where, f'"λόγος": {what}: the focus stays')


def choose_style(p, choice, options=None):
    """Chooses the style with the page's controls, as a user would: one by name, or Custom and
    then the options given."""
    Select(p.d.find_element(By.ID, 'style')).select_by_value(choice)
    for name, value in (options or {}).items():
        Select(p.d.find_element(By.ID, f'option-{name}')).select_by_value(value)


def shown_style(p):
    """The choice the page shows, and the value of each custom option: {name: value}."""
    return p.d.execute_script(
        'return [document.getElementById("style").value, Object.fromEntries([...document.querySelectorAll('
        '"#custom select")].map(s => [s.dataset.option, s.value]))]')


def reload(p):
    p.d.refresh()
    wait_for(p.d, lambda: p.d.execute_script('return document.body.dataset.ready === "true"'), 'the page starts again')


def convert_clicked(p, text):
    p.type_text('input', text)
    p.click('convert')
    return p.whole('output').encode()


def test_styles(p, work):
    """Each style of the table, chosen with the page's controls, on each text: Convert as
    velmora-cli gives it with the same options, both ways the page hands a text to the core and
    by the button; Clean and Spaces stay what they were."""
    texts = dict(STYLE_TEXTS, **{'across pieces': across_pieces()})
    english = texts['mostly English']
    check(sum(c < '\x80' for c in english) >= 0.75 * len(english), 'the mostly English text is three quarters ASCII')
    check(units(texts['across pieces']) > 3 * PIECE_UNITS and utf8_bytes(texts['across pieces']) > PIECE_BYTES,
          'the long text is several pieces either way')
    # Custom starts from the style chosen before it.
    choose_style(p, 'codex')
    choose_style(p, 'custom')
    check(p.d.find_element(By.ID, 'custom').is_displayed(), 'Custom shows its options')
    codex = velmora_cli(texts['polytonic'].encode(), '--style=codex')
    check(convert_clicked(p, texts['polytonic']) == codex, 'Custom, first chosen after Codex, converts as Codex')
    for choice, options, cli_options in STYLES:
        choose_style(p, choice, options)
        check(p.d.find_element(By.ID, 'custom').is_displayed() == (choice == 'custom'),
              f'the custom options are shown for Custom alone ({choice})')
        for name, text in texts.items():
            expected = velmora_cli(text.encode(), *cli_options)
            what = f'{name}, {" ".join(cli_options)}'
            for way in ('utf16', 'utf8'):
                got, = p.run(['convert'], text, way)
                check(got.encode() == expected, f'{what}: Convert as {way} differs from velmora-cli')
            check(convert_clicked(p, text) == expected, f'{what}: the Convert button differs from velmora-cli')
    # A style is what Convert writes: Clean and Spaces are what they always were.
    choose_style(p, 'codex')
    for name in ('polytonic', 'across pieces'):
        data = texts[name].encode()
        got = p.run(['clean', 'spaces'], texts[name], 'utf8')
        check([g.encode() for g in got] == [velmora_cli(data, '--clean'), velmora_cli(data, '--spaces')],
              f'{name}: Clean and Spaces with Codex chosen differ from velmora-cli')
    choose_style(p, 'bare')


def test_styles_remembered(p):
    """The choice and the custom options after a reload; what is stored and not known."""
    text = STYLE_TEXTS['polytonic']
    for choice, options, cli_options in (STYLES[2], STYLES[-2], STYLES[3]):  # Codex, a custom style, Modern
        choose_style(p, choice, options)
        reload(p)
        shown, shown_options = shown_style(p)
        check(shown == choice and (not options or shown_options == options),
              f'{choice} after a reload: {shown} {shown_options}')
        check(convert_clicked(p, text) == velmora_cli(text.encode(), *cli_options),
              f'{choice} after a reload: Convert differs from velmora-cli {" ".join(cli_options)}')
    # As stored: the choice and the custom options; then what the page shows, the custom options
    # over the bare capitals' (velmora-cli's options).
    for stored, stored_options, choice, options in (
            ('uncial', None, 'bare', {}),
            ('Codex', None, 'bare', {}),
            ('', 'sigma=lunate', 'bare', {}),
            (None, 'sigma=lunate', 'bare', {}),
            ('custom', 'sigma=lunate width=3 colour=red iota=adscript nomina-sacra= width=12', 'custom',
             {'sigma': 'lunate', 'iota': 'adscript', 'width': '12'}),
            ('custom', 'capitals=Modern words=continuous=yes', 'custom', {}),
            ('custom', None, 'custom', {})):
        p.d.execute_script("""
            const set = (key, value) =>
                value === null ? localStorage.removeItem(key) : localStorage.setItem(key, value);
            set('velmora-style', arguments[0]);
            set('velmora-custom', arguments[1]);""", stored, stored_options)
        reload(p)
        what = f'stored {stored!r} and {stored_options!r}'
        shown, shown_options = shown_style(p)
        check(shown == choice and (choice != 'custom' or shown_options == {**BARE_OPTIONS, **options}),
              f'{what}: the page shows {shown} {shown_options}')
        cli_options = [f'--{name}={value}' for name, value in options.items()] or ['--convert']
        check(convert_clicked(p, text) == velmora_cli(text.encode(), *cli_options),
              f'{what}: Convert differs from velmora-cli {" ".join(cli_options)}')
    choose_style(p, 'bare')


def cli_style_options():
    """The options of a style as velmora-cli's help lists them: [(name, [value...])], every
    number of letters that the width takes among them."""
    help_text = subprocess.run([str(cli), '--help'], capture_output=True, text=True, check=True).stdout
    options = []
    for name, values in re.findall(r'^  --([a-z-]+)=([a-zN|]+) ', help_text[help_text.index('Options, '):], re.M):
        values = values.split('|')
        if 'N' in values:
            low, high = map(int, re.search(r'\((\d+) to (\d+)\)', help_text).groups())
            values = [v for v in values if v != 'N'] + [str(n) for n in range(low, high + 1)]
        options.append((name, values))
    return options


def style_texts(p):
    """Every word of the style's controls, by where it stands, in the page's order."""
    return dict(p.d.execute_script("""
        const texts = [['style about', document.getElementById('style').title],
                       ['legend', document.getElementById('custom-legend').textContent]];
        for (const s of document.querySelectorAll('#style, #custom select')) {
            texts.push([s.id, s.labels[0].textContent]);
            for (const o of s.options) texts.push([s.id + ' ' + o.value, o.textContent]);
        }
        return texts;"""))


def accessible_controls(p):
    """The combo boxes and groups as the browser gives them to screen readers: [(role, name, description)]."""
    p.cdp('Accessibility.enable')
    nodes = p.cdp('Accessibility.getFullAXTree')['nodes']
    p.cdp('Accessibility.disable')
    return [(n['role']['value'], n.get('name', {}).get('value', ''), n.get('description', {}).get('value', ''))
            for n in nodes if not n.get('ignored') and n.get('role', {}).get('value') in ('combobox', 'group')]


english_style_texts = {}


def test_style_controls(p):
    """The custom options are velmora-cli's, each in words of its own; screen readers get a name
    for every control; the keyboard reaches and works each, and the focus shows."""
    choose_style(p, 'custom', BARE_OPTIONS)
    shown = p.d.execute_script('return [...document.querySelectorAll("#custom select")].map('
                               's => [s.dataset.option, [...s.options].map(o => o.value)])')
    check([tuple(o) for o in shown] == cli_style_options(),
          f'the custom options and their values are velmora-cli\'s: {shown} {cli_style_options()}')
    texts = style_texts(p)
    english_style_texts.update(texts)
    # Where the page has no words of its own it shows the core's (the last word of the key); a
    # number of letters shows as its number.
    raw = [key for key, value in texts.items()
           if value.strip() in ('', key.removeprefix('option-').split()[-1]) and not value.isdigit()]
    check(not raw, f'every option and value has words of its own, not the core\'s: {raw}')
    labels = [texts[key] for key in texts if ' ' not in key and key != 'legend']
    check(len(set(labels)) == len(labels), f'the labels differ from each other: {labels}')
    check([texts['style ' + v] for v in ('bare', 'codex', 'modern', 'custom')] ==
          ['Bare capitals', 'Codex', 'Modern Greek capitals', 'Custom…'], 'the styles have the window\'s captions')

    controls = accessible_controls(p)
    combos = [(name, description) for role, name, description in controls if role == 'combobox']
    check([name for name, _ in combos] == labels, f'screen readers get each control\'s label as its name: {combos}')
    check(combos and combos[0][1] == texts['style about'], f'the style is described: {combos[:1]}')
    check(('group', texts['legend'], '') in controls, f'the custom options are a group named by its legend: {controls}')

    # The keyboard: Tab from Convert reaches the style and then each option, with the focus shown;
    # the arrow keys change a choice, and so what Convert writes.
    p.d.execute_script('document.getElementById("convert").focus()')
    order, outlines = [], []
    for _ in range(len(labels)):
        ActionChains(p.d).send_keys(Keys.TAB).perform()
        order.append(p.d.execute_script('return document.activeElement.id'))
        outlines.append(p.d.execute_script('const s = getComputedStyle(document.activeElement);'
                                           'return s.outlineStyle !== "none" && parseFloat(s.outlineWidth) >= 2'))
    check(order == ['style'] + [f'option-{name}' for name, _ in cli_style_options()],
          f'Tab goes through the style and its options in order: {order}')
    check(all(outlines), f'the focus is visible on each: {outlines}')
    p.d.execute_script('document.getElementById("option-sigma").focus()')
    ActionChains(p.d).send_keys(Keys.ARROW_DOWN).perform()
    text = STYLE_TEXTS['polytonic']
    check(convert_clicked(p, text) == velmora_cli(text.encode(), '--sigma=lunate'),
          'the arrow key chooses the lunate sigma, and Convert writes it')
    p.d.execute_script('document.getElementById("style").focus()')
    ActionChains(p.d).send_keys(Keys.HOME).perform()
    check(shown_style(p)[0] == 'bare' and not p.d.find_element(By.ID, 'custom').is_displayed(),
          'Home on the style chooses the bare capitals and hides the custom options')
    check(convert_clicked(p, text) == velmora_cli(text.encode(), '--convert'), 'and Convert writes them')


def window_help_lines():
    """The lines of the window's Help text before its last (the version), from its source, as the
    window shows them: each a tr() of one or more string literals."""
    source = window_source.read_text()
    block = source[source.index('HelpText'):source.index('.join(')]
    calls = re.findall(r'tr\(((?:\s*"(?:[^"\\]|\\.)*")+)\)', block)
    lines = [''.join(re.findall(r'"((?:[^"\\]|\\.)*)"', call)) for call in calls][:-1]
    letters = re.search(r'LetterCount = (\d+);', (root / 'conversion' / 'letters.h').read_text()).group(1)
    return [line.replace('%1', letters) for line in lines]


def window_catalogue(language):
    """The window's catalogue for `language`: {English: translation} of its own texts, or None."""
    path = root / 'window' / 'translations' / f'velmora_{language}.ts'
    if not path.exists():
        return None
    return {m.findtext('source'): m.findtext('translation')
            for c in ElementTree.parse(path).getroot().iter('context') if c.findtext('name') == 'TForm1'
            for m in c.iter('message')}


def help_lines(p):
    p.d.find_element(By.ID, 'help').click()
    dialog = p.d.find_element(By.ID, 'help-box')
    wait_for(p.d, lambda: dialog.get_attribute('open') is not None, 'Help opens')
    return [e.text for e in dialog.find_elements(By.CSS_SELECTOR, '#help-text p')]


def test_help(p):
    window_lines = window_help_lines()
    lines = help_lines(p)
    dialog = p.d.find_element(By.ID, 'help-box')
    check(len(window_lines) == 5 and lines[:5] == window_lines, f'Help has the window\'s lines: {lines[:5]} {window_lines}')
    check(len(lines) == 6 and 'web' in lines[5] and 'Released' in lines[5], f'Help ends with the page\'s line: {lines[-1:]}')
    screenshot(p, 1280, 800, 'web-help-1280x800.png')
    p.cdp('Emulation.clearDeviceMetricsOverride')
    ActionChains(p.d).send_keys(Keys.ESCAPE).perform()
    wait_for(p.d, lambda: dialog.get_attribute('open') is None, 'Escape closes Help')
    check(p.d.execute_script('return document.activeElement.id') == 'help', 'the focus goes back to Help')


def test_clipboard(p):
    text = TEXTS['outside the BMP'] + TEXTS['polytonic']
    converted = velmora_cli(text.encode(), '--convert').decode()
    p.cdp('Browser.grantPermissions', permissions=['clipboardReadWrite', 'clipboardSanitizedWrite'])
    p.type_text('input', text)
    p.click('convert')
    check(p.click('copy').startswith('Copy: '), 'Copy with permission')
    p.click('clear')
    p.type_text('output', 'stale')
    status = p.click('paste')
    check(status.startswith('Paste: ') and p.value('input') == converted and p.value('output') == '',
          f'Paste with permission gives what Copy put there, and empties the output ({status!r})')

    # Refused: the message, the focus in the input area, and Ctrl+V pastes there.
    p.cdp('Browser.resetPermissions')
    p.cdp('Browser.setPermission', permission={'name': 'clipboard-read'}, setting='denied')
    p.type_text('input', 'kept')
    p.type_text('output', 'kept too')
    status = p.click('paste')
    check('press Ctrl+V (⌘V on a Mac) in the input area' in status and '\n' not in status,
          f'Paste refused: one line naming Ctrl+V ({status!r})')
    check(p.value('input') == 'kept' and p.value('output') == 'kept too', 'Paste refused changes nothing')
    check(p.d.execute_script('return document.activeElement.id') == 'input', 'Paste refused: the focus is in the input area')
    p.d.execute_script('document.getElementById("input").select()')
    p.cdp('Input.dispatchKeyEvent', type='keyDown', key='v', code='KeyV', windowsVirtualKeyCode=86, modifiers=2,
          commands=['paste'])
    p.cdp('Input.dispatchKeyEvent', type='keyUp', key='v', code='KeyV', windowsVirtualKeyCode=86, modifiers=2)
    check(p.value('input') == converted, 'Ctrl+V in the input area pastes where the button may not')

    p.cdp('Browser.setPermission', permission={'name': 'clipboard-write'}, setting='denied')
    p.cdp('Browser.setPermission', permission={'name': 'clipboard-write', 'allowWithoutSanitization': False},
          setting='denied')
    status = p.click('copy')
    selected = p.d.execute_script('const o = document.getElementById("output");'
                                  'return document.activeElement === o && o.selectionStart === 0 &&'
                                  ' o.selectionEnd === o.value.length')
    check('press Ctrl+C (⌘C on a Mac)' in status and selected, f'Copy refused: the output selected and Ctrl+C named ({status!r})')
    p.cdp('Browser.resetPermissions')


def test_files(p, work):
    text = 'Ἄλφα\r\nβῆτα \U0001F600\rγάμμα\n'
    good = work / 'passage.txt'
    good.write_bytes(text.encode())
    as_held = text.replace('\r\n', '\n').replace('\r', '\n')
    # Open asks for a file with the file input (its dialog cannot be shown headless).
    p.d.execute_script('const f = document.getElementById("file"); f.click = () => { f.dataset.asked = "yes"; };')
    p.d.find_element(By.ID, 'open').click()
    check(p.d.find_element(By.ID, 'file').get_attribute('data-asked') == 'yes', 'Open asks for a file')
    p.type_text('output', 'old')
    p.d.execute_script('document.getElementById("status").textContent = ""')
    p.d.find_element(By.ID, 'file').send_keys(str(good))
    p.idle('the status after Open')
    check(p.value('input') == as_held and p.value('output') == '', f'Open fills the input ({p.status()!r})')
    p.click('convert')
    check(p.value('output').encode() == velmora_cli(good.read_bytes(), '--convert'), 'an opened file converts as velmora-cli')

    def drop(name, data):
        p.d.execute_script('document.getElementById("status").textContent = ""')
        p.d.execute_script("""
            const bytes = Uint8Array.from(atob(arguments[1]), c => c.charCodeAt(0));
            const transfer = new DataTransfer();
            transfer.items.add(new File([bytes], arguments[0], {type: 'text/plain'}));
            const target = document.getElementById('output');
            for (const type of ['dragenter', 'dragover', 'drop'])
                target.dispatchEvent(new DragEvent(type, {dataTransfer: transfer, bubbles: true, cancelable: true}));
        """, name, base64.b64encode(data).decode())
        p.idle(f'the status after dropping {name}')
        return p.status()

    dropped = 'ϲοφία\r\n' * 3
    status = drop('dropped.txt', dropped.encode())
    check(p.value('input') == dropped.replace('\r\n', '\n') and status.startswith('dropped.txt: '),
          f'a dropped file fills the input ({status!r})')

    # Not UTF-8: velmora-cli's byte number, and nothing changes.
    for name, data in (('latin1.txt', 'καλή'.encode() + b' caf\xe9\n'), ('surrogate.txt', b'ab\xed\xa0\x80'),
                       ('cut.txt', 'λόγος'.encode()[:-1])):
        bad = work / name
        bad.write_bytes(data)
        code, message = cli_error(bad)
        at = re.search(r'invalid UTF-8 at byte (\d+)', message)
        check(code == 1 and at, f'velmora-cli rejects {name}: {message!r}')
        p.type_text('input', 'untouched')
        p.type_text('output', 'untouched too')
        status = drop(name, data)
        check(at and status == f'{name}: invalid UTF-8 at byte {at.group(1)}. The input is as it was.',
              f'the message for {name} is {status!r} (velmora-cli: {message.strip()!r})')
        check(p.value('input') == 'untouched' and p.value('output') == 'untouched too', f'{name} changes nothing')

    # Files as Greek users have them: each read as the browser's own decoders (here Python's) read
    # it, and converted as velmora-cli converts the same text in UTF-8; a file in an old Greek
    # encoding offered in one line, opened as chosen; anything else refused, changing nothing.
    greek = 'Ἄνδρα μοι ἔννεπε, Μοῦσα, πολύτροπον.\r\nΆλλο ένα «τραγούδι» — ΆΈΉΊΌΎΏ ϊϋ ΐΰ, 2€.\n'
    monotonic = 'Άλλο ένα τραγούδι: Άρτα, Ένα, Ήλιος, Ίσως, Όχι, Ύδρα, Ώρα; ϊϋ ΐΰ.\r\nΜε ελληνικά γράμματα.\n'
    random_bytes = bytes(random.Random(34).randrange(256) for _ in range(4096))
    # (file, its bytes, the text it holds or None where it is refused, the encoding the page offers first)
    for name, data, held, offered in (
            ('bom.txt', b'\xef\xbb\xbf' + greek.encode(), greek, None),
            ('notepad-unicode.txt', b'\xff\xfe' + greek.encode('utf-16-le'), greek, None),
            ('big-endian.txt', b'\xfe\xff' + greek.encode('utf-16-be'), greek, None),
            ('windows.txt', monotonic.encode('cp1253'), monotonic, 'Windows-1253'),
            ('iso.txt', monotonic.encode('iso8859_7'), monotonic, 'ISO-8859-7'),
            ('random.bin', random_bytes, None, None),
            # Longer than the slice of 1 MiB the page checks at a time: a bad byte far in, a character
            # across the slice's end and a bad byte after it, one cut short at the slice's end.
            ('far.txt', ('ὁ λόγος\n' * 200_000).encode() + b'\xe9 caf\n', None, None),
            ('across.txt', b'a' * ((1 << 20) - 1) + 'ά'.encode() + b'\xff b', None, None),
            ('cut-at-slice.txt', b'a' * ((1 << 20) - 1) + b'\xd2' + b'a' * 10, None, None),  # D2: no Greek letter
            ('long and good.txt', b'a' * ((1 << 20) - 1) + 'άλφα\n'.encode() * 3, ('a' * ((1 << 20) - 1)) + 'άλφα\n' * 3, None)):
        p.type_text('input', 'untouched')
        p.type_text('output', 'untouched too')
        status = drop(name, data)
        if offered:
            check(status == f'{name} is not UTF-8, but looks like Greek in {offered}: open it so?',
                  f'{name}: the page offers {offered}: {status!r}')
            check(p.value('input') == 'untouched', f'{name}: the offer alone changes nothing')
            buttons = p.d.execute_script('return [...document.querySelectorAll("#offer button")].map(b => b.textContent)')
            other = ({'Windows-1253', 'ISO-8859-7'} - {offered}).pop()
            check(buttons == [f'Open as {offered}', f'Open as {other}', 'Cancel'], f'{name}: the offer\'s buttons {buttons}')
            check(p.d.execute_script('return document.activeElement.textContent') == f'Open as {offered}',
                  f'{name}: the focus on the offer')
            ActionChains(p.d).send_keys(Keys.ENTER).perform()
            p.idle(f'{name} opened as {offered}')
            status = p.status()
        if held is None:
            code, message = cli_error_bytes(work, name, data)
            at = re.search(r'invalid UTF-8 at byte (\d+)', message)
            check(code == 1 and at and status == f'{name}: invalid UTF-8 at byte {at.group(1)}. The input is as it was.',
                  f'{name}: refused as velmora-cli refuses it: {status!r} ({message.strip()!r})')
            check(p.value('input') == 'untouched' and p.value('output') == 'untouched too', f'{name} changes nothing')
            continue
        as_held = held.replace('\r\n', '\n')
        check(p.whole('input') == as_held and p.value('output') == '', f'{name}: the input holds its text ({status!r})')
        encoding = offered or ('UTF-16' if data[:2] in (b'\xff\xfe', b'\xfe\xff') else None)
        check(status.startswith(f'{name} ({encoding}): ' if encoding else f'{name}: '),
              f'{name}: the status names the encoding where it is not UTF-8: {status!r}')
        p.click('convert')
        check(p.whole('output').encode() == velmora_cli(held.encode(), '--convert'),
              f'{name}: converted as velmora-cli converts it in UTF-8')
        if encoding:
            # As the manual page of velmora-cli says to, with iconv.
            line = next(re.sub(r'\\-', '-', line) for line in (root / 'man' / 'velmora-cli.1.in').read_text().splitlines()
                        if line.startswith('iconv ') and line.split()[2].replace('\\', '') == encoding.upper())
            path = work / name
            path.write_bytes(data)
            command = line.rstrip(' |').replace('homer.txt', shlex.quote(str(path))) + f' | {shlex.quote(str(cli))}'
            check(subprocess.run(command, shell=True, capture_output=True).stdout == p.whole('output').encode(),
                  f'{name}: the manual\'s line ({command}) gives what the page gives')
    # The offer declined: nothing changes.
    p.type_text('input', 'untouched')
    drop('declined.txt', monotonic.encode('cp1253'))
    p.d.execute_script('[...document.querySelectorAll("#offer button")].pop().click()')
    check(p.value('input') == 'untouched' and not p.d.find_element(By.ID, 'offer').is_displayed(),
          'Cancel declines the offer and changes nothing')

    # Save downloads the output as UTF-8, named after the file opened last.
    downloads = work / 'downloads'
    downloads.mkdir()
    p.cdp('Browser.setDownloadBehavior', behavior='allow', downloadPath=str(downloads))
    for opened, saved_name in (('homer.txt', 'homer-uncial.txt'), ('notes.v2.text', 'notes.v2-uncial.txt'),
                               ('README', 'README-uncial.txt'), (None, 'velmora.txt')):
        if opened:
            drop(opened, 'μῆνιν ἄειδε'.encode())
        else:
            reload(p)  # a page where no file was opened
        p.type_text('output', TEXTS['outside the BMP'] + 'ΑΒΓ\nΔ')
        p.click('save')
        saved = downloads / saved_name
        wait_for(p.d, lambda: saved.exists() and saved.stat().st_size > 0, f'the download {saved_name} is written')
        check(saved.exists() and saved.read_bytes() == (TEXTS['outside the BMP'] + 'ΑΒΓ\nΔ').encode(),
              f'Save after {opened} downloads the output as {saved_name}')


def large_text(megabytes):
    """Polytonic and modern Greek with English and punctuation, `megabytes` of it in UTF-8: lines of
    words drawn at random from the table's texts."""
    words = ' '.join(list(TEXTS.values())[:4] + list(STYLE_TEXTS.values())[:3]).split()
    draw = random.Random(megabytes)
    lines, size = [], 0
    while size < megabytes * 1_000_000:
        line = ' '.join(draw.choice(words) for _ in range(draw.randrange(3, 16))) + ('\n\n' if draw.random() < .1 else '\n')
        lines.append(line)
        size += len(line.encode())
    return ''.join(lines)


def digest(p, area):
    """The SHA-256 of the whole text of the area in UTF-8, as the page holds it."""
    return p.d.execute_async_script("""
        const [area, done] = arguments;
        velmora.blob(area).then(b => b.arrayBuffer()).then(a => crypto.subtle.digest('SHA-256', a))
            .then(h => done([...new Uint8Array(h)].map(x => x.toString(16).padStart(2, '0')).join('')));""", area)


# The longest task that a button may keep the page busy on its thread, in seconds, by the processor's
# slowing: 200 ms, and 1 s with the processor slowed four times. The page's own tasks take a few tens
# of milliseconds (it draws at most VELMORA_SHOWN_UNITS of a text), so these leave a busy machine
# room. Chromium's clipboard hands the whole text over on the page's thread, in one task that no page
# can cut into slices (Copy, Paste, and Ctrl+V, whose text the page must read to know its length):
# those are held to generous limits by the text's size in megabytes, and printed.
LONGEST_TASK = {1: 0.2, 4: 1.0}
CLIPBOARD_LONGEST_TASK = {(5, 1): 0.6, (5, 4): 1.0, (50, 1): 5.0}


def test_large(p, work, megabytes, throttle):
    """A book of `megabytes` through every button, with the processor slowed `throttle` times: the
    page never busy on its thread for long, a busy sign with progress once an action takes 200 ms,
    the text shown in part and saying so, the results byte for byte velmora-cli's."""
    text = large_text(megabytes)
    data = text.encode()
    path = work / f'book-{megabytes}.txt'
    path.write_bytes(data)
    converted = velmora_cli(data, '--convert')
    cleaned = velmora_cli(converted, '--clean')
    collapsed = velmora_cli(cleaned, '--spaces')
    downloads = work / f'downloads-{megabytes}-{throttle}'
    downloads.mkdir()
    reload(p)
    p.cdp('Browser.grantPermissions', permissions=['clipboardReadWrite', 'clipboardSanitizedWrite'])
    p.cdp('Browser.setDownloadBehavior', behavior='allow', downloadPath=str(downloads))
    p.d.execute_script("""
        window.tasks = [];
        new PerformanceObserver(list => list.getEntries().forEach(e => tasks.push([e.startTime, e.duration])))
            .observe({type: 'longtask', buffered: true});
        window.signs = [];  // [when, the page at work, the busy sign shown, its progress] at each change
        const busy = document.getElementById('busy'), bar = document.getElementById('busy-bar');
        const page = document.getElementById('page');
        new MutationObserver(() => signs.push([performance.now(), page.hasAttribute('aria-busy'), !busy.hidden,
                                              bar.hasAttribute('value') ? bar.value : -1]))
            .observe(page, {attributes: true, subtree: true, attributeFilter: ['aria-busy', 'hidden', 'value']});""")
    p.cdp('Emulation.setCPUThrottlingRate', rate=throttle)

    def press(button):
        element = p.d.find_element(By.ID, button)
        p.d.execute_script('arguments[0].scrollIntoView({block: "center"})', element)
        element.click()

    def key(letter, where):
        focus(p, where)
        ActionChains(p.d).key_down(Keys.CONTROL).send_keys(letter).key_up(Keys.CONTROL).perform()

    # (what, how, is it the clipboard's, the digest of the input and of the output after it, the status)
    mb = lambda b: re.escape(f'{len(b) / 1e6:.1f} MB')
    name = path.name
    actions = (
        ('Open', lambda: p.d.find_element(By.ID, 'file').send_keys(str(path)), False, data, b'', rf'{name}: {mb(data)}'),
        ('Convert', lambda: press('convert'), False, data, converted, rf'Convert: {mb(data)}'),
        ('Clean', lambda: press('clean'), False, data, cleaned, rf'Clean: {mb(converted)}'),
        ('Spaces', lambda: press('spaces'), False, data, collapsed, rf'Spaces: {mb(cleaned)}'),
        ('Ctrl+Z', lambda: key('z', 'spaces'), False, data, cleaned, r'Undone\.'),
        ('Ctrl+Y', lambda: key('y', 'spaces'), False, data, collapsed, r'Redone\.'),
        ('Copy', lambda: press('copy'), True, data, collapsed, rf'Copy: {mb(collapsed)}'),
        ('Save', lambda: press('save'), False, data, collapsed, rf'Save: {mb(collapsed)}'),
        ('Clear', lambda: press('clear'), False, b'', collapsed, rf'Clear: {mb(data)}'),
        ('Paste', lambda: press('paste'), True, collapsed, b'', rf'Paste: {mb(collapsed)}'),
        ('Clear', lambda: press('clear'), False, b'', b'', rf'Clear: {mb(collapsed)}'),
        ('Ctrl+V', lambda: key('v', 'input'), True, collapsed, b'', rf'Paste: {mb(collapsed)}'))
    sha = lambda b: hashlib.sha256(b).hexdigest()
    what = f'{megabytes} MB, processor {throttle}x slower'
    print(f'{what}: the longest task of the page\'s thread, and from the action to the result shown')
    for action, how, clipboard, input_after, output_after, status in actions:
        p.d.execute_script('document.getElementById("status").textContent = ""; window.tasks = []; window.signs = [];'
                           'window.started = performance.now();')
        started = time.monotonic()
        how()
        p.idle(f'{what}: {action} is done')
        shown = time.monotonic() - started
        time.sleep(0.2)  # the last frame's task
        tasks, signs, began = p.d.execute_script('return [tasks, signs, started]')
        longest = max([duration for start, duration in tasks if start + duration >= began] or [0]) / 1000
        print(f'  {action:8} longest task {longest * 1000:5.0f} ms, shown after {shown:5.2f} s: {p.status()!r}')
        limit = CLIPBOARD_LONGEST_TASK[megabytes, throttle] if clipboard else LONGEST_TASK[throttle]
        check(longest <= limit, f'{what}: {action} kept the page busy {longest * 1000:.0f} ms at once')
        check(re.fullmatch(status + r'( in \d+\.\d\d s)?', p.status()), f'{what}: the status after {action}: {p.status()!r}')
        check((digest(p, 'input'), digest(p, 'output')) == (sha(input_after), sha(output_after)),
              f'{what}: after {action} the areas hold velmora-cli\'s texts')
        # The busy sign: none before 200 ms, and shown (with how far it has come) where it took longer.
        at_work = [t for t, working, _, _ in signs if working]
        first = at_work[0] if at_work else began
        took = max([t for t, working, _, _ in signs if not working and t > first] or [first]) - first if at_work else 0
        seen = [(t - first, value) for t, _, visible, value in signs if visible]
        # (the observer hears of the work at the end of the task that began it: 50 ms allowed for that)
        check(all(t >= 150 for t, _ in seen), f'{what}: {action}: the busy sign came before 200 ms: {seen[:1]}')
        # (the page can show nothing while the browser's clipboard holds its thread)
        if took - longest * 1000 > 400:
            check(seen, f'{what}: {action} took {took:.0f} ms without the busy sign')
        if action in ('Convert', 'Clean', 'Spaces') and took > 600:
            check(any(0 < value < 1 for _, value in seen), f'{what}: {action} took {took:.0f} ms without showing its progress')
        # A text too long to draw is shown in part, and the area says so.
        for area, held in (('input', input_after), ('output', output_after)):
            part = len(held.decode()) > p.d.execute_script('return velmora.shownUnits')
            note = p.d.execute_script('const n = document.getElementById(arguments[0] + "-note");'
                                      'return [n.hidden ? "" : n.textContent, document.getElementById(arguments[0]).readOnly]',
                                      area)
            check(bool(note[0]) == part and note[1] == part and (not part or re.search(mb(held), note[0])),
                  f'{what}: after {action} the {area} says it shows a part ({part}): {note}')
        if action == 'Convert' and throttle == 1 and megabytes < 10:
            p.d.execute_script('scrollTo(0, 0)')
            screenshot(p, 1280, 800, 'web-part-1280x800.png')  # both areas shown in part, and saying so
            p.cdp('Emulation.clearDeviceMetricsOverride')
        if action == 'Save':
            saved = downloads / 'book-{}-uncial.txt'.format(megabytes)
            wait_for(p.d, lambda: saved.exists() and saved.stat().st_size == len(collapsed), 'the download is written', 60)
            check(saved.exists() and saved.read_bytes() == collapsed, f'{what}: Save downloads velmora-cli\'s text')
    p.cdp('Emulation.setCPUThrottlingRate', rate=1)


# The windows that the status line must be in sight in: (name, width, height, pixels to a CSS pixel,
# a phone's). 200 % is a 1280x800 window zoomed twice.
VIEWPORTS = (('1366x625', 1366, 625, 1, False), ('1280x657', 1280, 657, 1, False), ('360x740', 360, 740, 1, True),
             ('200 percent', 640, 400, 2, False))


def status_in_sight(p):
    """Why the status line is not in sight without scrolling, or None where it is: written, inside the
    window, and on top where it stands."""
    return p.d.execute_script("""
        const s = document.getElementById('status'), r = s.getBoundingClientRect();
        if (!s.textContent) return 'empty';
        if (r.top < 0 || r.bottom > innerHeight || r.left < 0 || r.right > innerWidth) return 'outside: ' + JSON.stringify(r);
        const at = document.elementFromPoint(r.left + Math.min(r.width, 40) / 2, r.top + r.height / 2);
        return s.contains(at) || at === s ? null : 'covered by ' + (at && (at.id || at.tagName));""")


def layout(p):
    """Where the areas and buttons stand, and how far the page is scrolled."""
    return p.d.execute_script("""
        return [scrollX, scrollY, ...[...document.querySelectorAll('textarea, main button')].filter(e => e.offsetParent)
            .map(e => { const r = e.getBoundingClientRect(); return [e.id, r.x, r.y, r.width, r.height]; })];""")


def test_status_in_sight(p, work):
    """After every button, drop and key, at each window size: the status line in sight without
    scrolling, still announced politely; an error moves nothing and changes nothing."""
    text = ''.join(f'{n:2}. {line}' for n, line in enumerate(POLYTONIC.splitlines(True) * 19, 1))[:-1]  # 57 lines
    bad = ('latin1.txt', 'καλή'.encode() + b' caf\xe9\n')
    p.cdp('Browser.setPermission', permission={'name': 'clipboard-read'}, setting='denied')

    def drop(name, data):
        p.d.execute_script("""
            document.getElementById('status').textContent = '';
            const transfer = new DataTransfer();
            transfer.items.add(new File([Uint8Array.from(atob(arguments[1]), c => c.charCodeAt(0))], arguments[0]));
            for (const type of ['dragenter', 'dragover', 'drop'])
                document.getElementById('input').dispatchEvent(
                    new DragEvent(type, {dataTransfer: transfer, bubbles: true, cancelable: true}));""",
                         name, base64.b64encode(data).decode())
        p.idle(f'dropping {name}')

    def key(letter, where):
        p.d.execute_script('document.getElementById("status").textContent = ""')
        focus(p, where)
        ActionChains(p.d).key_down(Keys.CONTROL).send_keys(letter).key_up(Keys.CONTROL).perform()
        p.idle(f'Ctrl+{letter}')

    actions = (('Convert', lambda: p.click('convert')), ('Clean', lambda: p.click('clean')),
               ('Spaces', lambda: p.click('spaces')), ('Copy', lambda: p.click('copy')),
               ('Save', lambda: p.click('save')), ('Clear', lambda: p.click('clear')),
               ('Ctrl+Z on Clear', lambda: key('z', 'clear')), ('Ctrl+Y on Clear', lambda: key('y', 'clear')),
               ('Ctrl+Z in the output', lambda: key('z', 'output')), ('Paste refused', lambda: p.click('paste')),
               ('a file dropped', lambda: drop('passage.txt', text.encode())),
               ('a file refused', lambda: drop(*bad)))
    p.cdp('Browser.setDownloadBehavior', behavior='deny')
    for name, width, height, scale, phone in VIEWPORTS:
        p.cdp('Emulation.setDeviceMetricsOverride', width=width, height=height, deviceScaleFactor=scale, mobile=phone)
        reload(p)
        p.type_text('input', text)
        for action, how in actions:
            for scrolled in ('top', 'bottom'):  # wherever the page was scrolled to
                p.d.execute_script('scrollTo(0, arguments[0] === "top" ? 0 : document.documentElement.scrollHeight)', scrolled)
                before, held = layout(p), (p.value('input'), p.value('output'))
                how()
                where = status_in_sight(p)
                check(where is None, f'{name}, page at the {scrolled}: after {action} the status line is {where}')
                if action == 'a file refused':
                    check(layout(p) == before and (p.value('input'), p.value('output')) == held,
                          f'{name}: a file refused moves nothing and changes nothing')
        check(p.d.execute_script('const s = document.getElementById("status");'
                                 'return s.getAttribute("role") === "status" && s.getAttribute("aria-live") === "polite"'),
              f'{name}: the status line is announced politely')
        (out_folder / f'web-status-{name.replace(" ", "-")}.png').write_bytes(
            base64.b64decode(p.cdp('Page.captureScreenshot', format='png')['data']))
    p.cdp('Emulation.clearDeviceMetricsOverride')
    p.cdp('Browser.resetPermissions')


def test_heard_as_greek(p):
    """The text areas say that their text is Greek, and each button group has a name of its own, as
    screen readers get them."""
    p.cdp('Accessibility.enable')
    nodes = p.cdp('Accessibility.getFullAXTree')['nodes']
    p.cdp('Accessibility.disable')
    named = [(n['role']['value'], n.get('name', {}).get('value', '')) for n in nodes if not n.get('ignored')]
    areas = [name for role, name in named if role == 'textbox']
    groups = [name for role, name in named if role == 'group' and name != p.d.find_element(By.ID, 'custom-legend').text]
    check(len(areas) == 2 and len(groups) == 2 and all(groups) and not set(groups) & set(areas) and len(set(groups)) == 2,
          f'the button groups have names of their own, not the areas\': {groups} {areas}')
    langs = p.d.execute_script('return ["input", "output", "printed"].map(id => document.getElementById(id).closest("[lang]").lang)')
    check(langs == ['el', 'el', 'el'], f'the areas and the printed text are Greek: {langs}')
    return groups


def contrasts(p):
    """Each text's contrast with what is behind it, and the focus ring's: [(what, ratio, limit)]."""
    return p.d.execute_script("""
        const rgb = c => { const m = c.match(/[\\d.]+/g).map(Number); return m.length > 3 && m[3] === 0 ? null : m.slice(0, 3); };
        const lum = ([r, g, b]) => [r, g, b].map(v => (v /= 255) <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4)
            .reduce((s, v, i) => s + v * [0.2126, 0.7152, 0.0722][i], 0);
        const ratio = (a, b) => { const [x, y] = [lum(a), lum(b)].sort((m, n) => n - m); return (x + 0.05) / (y + 0.05); };
        const behind = e => { for (; e; e = e.parentElement) { const c = rgb(getComputedStyle(e).backgroundColor); if (c) return c; }
                              return rgb(getComputedStyle(document.documentElement).backgroundColor) || [255, 255, 255]; };
        const out = [];
        for (const e of document.querySelectorAll('body *')) {
            if (!e.getClientRects().length || getComputedStyle(e).visibility === 'hidden') continue;
            const own = [...e.childNodes].some(n => n.nodeType === 3 && n.textContent.trim()) ||
                        (['TEXTAREA', 'SELECT'].includes(e.tagName));
            if (own) out.push([e.id || e.tagName + ' ' + e.textContent.slice(0, 20), ratio(rgb(getComputedStyle(e).color), behind(e)), 4.5]);
            if (e.tagName === 'TEXTAREA')
                out.push([e.id + ' placeholder', ratio(rgb(getComputedStyle(e, '::placeholder').color), behind(e)), 4.5]);
        }
        // The focus ring stands on the page's background, 2 pixels out: 3:1 at least, with room.
        const button = document.getElementById('convert');
        button.focus({focusVisible: true});
        out.push(['focus ring', ratio(rgb(getComputedStyle(button).outlineColor), behind(button.parentElement)), 4]);
        return out;""")


def test_print_and_dark(p):
    """Printed: the output alone, all of it. Dark: every text 4.5:1 at least, and the focus ring. The
    screenshots are looked at."""
    text = ''.join(f'{n:2}. {line}' for n, line in enumerate(POLYTONIC.splitlines(True) * 19, 1))
    p.type_text('input', text)
    p.click('convert')
    converted = velmora_cli(text.encode(), '--convert').decode()
    p.cdp('Emulation.setEmulatedMedia', media='print')
    shown = p.d.execute_script(
        'const printed = document.getElementById("printed");'
        'return [...document.querySelectorAll("body *")].filter(e => e.getClientRects().length && (e === printed || !e.contains(printed)))'
        '.map(e => e.id || e.tagName)')
    printed = p.d.execute_script('return document.getElementById("printed").innerText')
    check(shown == ['printed'] and printed.rstrip('\n') == converted.rstrip('\n'),
          f'printed: the output alone, all of it ({shown}, {len(printed)} of {len(converted)} characters)')
    screenshot_whole(p, 800, 1000, 'web-print.png')
    pdf = base64.b64decode(p.cdp('Page.printToPDF', printBackground=False)['data'])
    check(pdf.startswith(b'%PDF') and len(re.findall(rb'/Type\s*/Page[^s]', pdf)) >= 2,
          'the 57 lines print on more pages than one')
    p.cdp('Emulation.setEmulatedMedia', media='')
    p.cdp('Emulation.clearDeviceMetricsOverride')
    # A text shown in part prints its part, and says so.
    p.type_text('output', 'ΑΒΓ ' * 20000)
    # (Typed in, it is held by the worker while the page goes on: the note shows when it is.)
    wait_for(p.d, lambda: p.d.execute_script('return !document.getElementById("output-note").hidden'),
             'the long output is held and shown in part', 30)
    printed = p.d.execute_script('return document.getElementById("printed").textContent')
    check(printed.startswith('ΑΒΓ ' * 1000) and re.search(r'save the text to print all of it', printed),
          f'a long output prints the part shown and says so: {printed[-100:]!r}')
    p.type_text('output', converted)

    for scheme in ('light', 'dark'):
        p.cdp('Emulation.setEmulatedMedia', features=[{'name': 'prefers-color-scheme', 'value': scheme}])
        p.type_text('input', '')
        p.type_text('input', '')  # an empty input shows its placeholder
        p.d.execute_script('const s = document.getElementById("status"); s.textContent = "A problem"; s.className = "problem"')
        measured = contrasts(p)
        check(len(measured) >= 15 and {'status', 'input placeholder', 'output', 'focus ring', 'convert'} <=
              {what for what, _, _ in measured}, f'{scheme}: the contrasts of every text: {measured}')
        low = [(what, round(ratio, 2)) for what, ratio, limit in measured if ratio < limit]
        check(not low, f'{scheme}: every text 4.5:1 at least and the focus ring 4:1: {low}')
        p.type_text('input', text)
        p.click('convert')
        p.d.execute_script('document.getElementById("convert").focus({focusVisible: true})')
        screenshot(p, 1280, 800, f'web-{scheme}-1280x800.png')
        screenshot(p, 360, 740, f'web-{scheme}-360x740.png')
        p.cdp('Emulation.clearDeviceMetricsOverride')
        help_lines(p)
        screenshot(p, 1280, 800, f'web-{scheme}-help.png')
        ActionChains(p.d).send_keys(Keys.ESCAPE).perform()
        p.cdp('Emulation.clearDeviceMetricsOverride')
    p.cdp('Emulation.setEmulatedMedia', features=[])


def test_phone(p):
    """A touch screen: the advice says touch, the placeholder offers no drop, every target 44 pixels."""
    p.cdp('Emulation.setDeviceMetricsOverride', width=360, height=740, deviceScaleFactor=1, mobile=True)
    p.cdp('Emulation.setTouchEmulationEnabled', enabled=True, maxTouchPoints=5)
    reload(p)
    check(p.d.execute_script('return matchMedia("(pointer: coarse)").matches'), 'the emulated phone has a coarse pointer')
    placeholder = p.d.find_element(By.ID, 'input').get_attribute('placeholder')
    check('drop' not in placeholder and 'open' in placeholder, f'the phone\'s placeholder: {placeholder!r}')
    p.cdp('Browser.setPermission', permission={'name': 'clipboard-read'}, setting='denied')
    status = p.click('paste')
    check('touch and hold' in status and 'Ctrl' not in status, f'the phone\'s advice on Paste: {status!r}')
    small = p.d.execute_script(
        'return [...document.querySelectorAll("button, select")].filter(e => e.offsetParent).map(e => [e.id, e.getBoundingClientRect()])'
        '.filter(([, r]) => r.width < 44 || r.height < 44).map(([id, r]) => [id, r.width, r.height])')
    check(not small, f'every target 44 pixels at least: {small}')
    screenshot(p, 360, 740, 'web-phone-360x740.png')
    p.cdp('Emulation.setTouchEmulationEnabled', enabled=False)
    p.cdp('Emulation.clearDeviceMetricsOverride')
    p.cdp('Browser.resetPermissions')
    reload(p)


def test_noscript(p):
    """With JavaScript off, the page says that it needs it."""
    p.cdp('Emulation.setScriptExecutionDisabled', value=True)
    p.d.refresh()
    time.sleep(0.5)
    said = p.d.execute_script('return document.body.innerText') if False else p.d.find_element(By.TAG_NAME, 'body').text
    p.cdp('Emulation.setScriptExecutionDisabled', value=False)
    check('needs JavaScript' in said and 'χρειάζεται JavaScript' in said, f'without JavaScript the page says so: {said[:200]!r}')
    reload(p)


def test_for_everyone(p):
    areas = p.d.execute_script(
        'return [...document.querySelectorAll("textarea")].map(a => a.labels.length && a.labels[0].textContent)')
    check(all(areas) and len(areas) == 2, f'both areas are labelled: {areas}')
    names = p.d.execute_script(
        'return [...document.querySelectorAll("main button")].map(b => b.textContent.trim())')
    check(names == ['Paste', 'Clear', 'Help', 'Open', 'Convert', 'Copy', 'Clean', 'Spaces', 'Save'],
          f'the buttons and their captions: {names}')
    check(p.d.execute_script('const s = document.getElementById("status");'
                             'return s.getAttribute("role") === "status" && s.getAttribute("aria-live") === "polite"'),
          'the status line is announced politely')
    # The keyboard reaches every control, in order, and the focus shows.
    p.d.find_element(By.ID, 'title').click()  # where Tab starts from
    order, outlines = [], []
    for _ in range(12):
        ActionChains(p.d).send_keys(Keys.TAB).perform()
        order.append(p.d.execute_script('return document.activeElement.id'))
        outlines.append(p.d.execute_script('const s = getComputedStyle(document.activeElement);'
                                           'return s.outlineStyle !== "none" && parseFloat(s.outlineWidth) >= 2'))
    check(order == ['input', 'paste', 'clear', 'help', 'open', 'convert', 'style', 'output', 'copy', 'clean', 'spaces',
                    'save'],
          f'Tab goes through every control in order: {order}')
    check(all(outlines), f'the focus is visible on each: {outlines}')
    # Enter on a focused button presses it.
    p.type_text('input', 'ά')
    p.d.execute_script('document.getElementById("convert").focus()')
    ActionChains(p.d).send_keys(Keys.ENTER).perform()
    wait_for(p.d, lambda: p.value('output') == 'Α', 'Enter on Convert converts')


def screenshot(p, width, height, name):
    p.cdp('Emulation.setDeviceMetricsOverride', width=width, height=height, deviceScaleFactor=1, mobile=width < 600)
    time.sleep(0.3)
    path = out_folder / name
    path.write_bytes(base64.b64decode(p.cdp('Page.captureScreenshot', format='png')['data']))
    return path


def sideways(p):
    """How far the page scrolls sideways, or the captions that do not fit their buttons."""
    return p.d.execute_script(
        'const cut = [...document.querySelectorAll("main button")].filter(b => b.scrollWidth > b.clientWidth);'
        'return cut.length ? cut.map(b => b.textContent) :'
        ' document.documentElement.scrollWidth - document.documentElement.clientWidth')


def test_layout(p):
    p.type_text('input', TEXTS['polytonic'])
    p.click('convert')
    screenshot(p, 1280, 800, 'web-1280x800.png')
    check(sideways(p) == 0, 'no sideways scrolling at 1280x800')
    screenshot(p, 360, 740, 'web-360x740.png')
    check(sideways(p) == 0, f'no sideways scrolling at 360x740 ({sideways(p)} pixels)')
    # 200 % zoom of a 1280x800 window: 640x400 CSS pixels, each two device pixels.
    p.cdp('Emulation.setDeviceMetricsOverride', width=640, height=400, deviceScaleFactor=2, mobile=False)
    time.sleep(0.3)
    (out_folder / 'web-1280x800-at-200-percent.png').write_bytes(
        base64.b64decode(p.cdp('Page.captureScreenshot', format='png')['data']))
    check(sideways(p) == 0, 'no sideways scrolling at 200 %')
    p.cdp('Emulation.clearDeviceMetricsOverride')


def screenshot_whole(p, width, height, name):
    """The whole page at `width` pixels, as tall as it is (at least `height`)."""
    screenshot(p, width, height, name)
    return screenshot(p, width, max(height, p.d.execute_script('return document.documentElement.scrollHeight')), name)


def cut_choices(p):
    """The words of the choices shown that do not fit their control beside its arrow."""
    return p.d.execute_script("""
        const context = document.createElement('canvas').getContext('2d');
        return [...document.querySelectorAll('select')].filter(s => s.offsetParent).flatMap(s => {
            const style = getComputedStyle(s);
            context.font = style.font;
            const room = s.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight) - 20;
            return [...s.options].filter(o => context.measureText(o.textContent).width > room).map(o => o.textContent);
        });""")


def test_style_layout(p, prefix=''):
    """The custom style's options on a wide screen, a phone and at 200 %: nothing scrolls
    sideways, every choice fits its control."""
    choose_style(p, 'custom')
    p.type_text('input', STYLE_TEXTS['polytonic'])
    p.click('convert')
    for width, height in ((1280, 800), (360, 740)):
        screenshot(p, width, height, f'web-{prefix}style-{width}x{height}.png')
        check(sideways(p) == 0 and not cut_choices(p),
              f'{prefix}custom style at {width} pixels: no sideways scrolling ({sideways(p)}), '
              f'no choice cut ({cut_choices(p)})')
        screenshot_whole(p, width, height, f'web-{prefix}style-{width}x{height}.png')
    # 200 % zoom of a 1280x800 window: 640x400 CSS pixels, each two device pixels; then as tall
    # as the page for the screenshot.
    p.cdp('Emulation.setDeviceMetricsOverride', width=640, height=400, deviceScaleFactor=2, mobile=False)
    time.sleep(0.3)
    check(sideways(p) == 0 and not cut_choices(p), f'{prefix}custom style at 200 %: {sideways(p)} {cut_choices(p)}')
    whole = p.d.execute_script('return document.documentElement.scrollHeight')
    p.cdp('Emulation.setDeviceMetricsOverride', width=640, height=whole, deviceScaleFactor=2, mobile=False)
    time.sleep(0.3)
    (out_folder / f'web-{prefix}style-1280x800-at-200-percent.png').write_bytes(
        base64.b64decode(p.cdp('Page.captureScreenshot', format='png')['data']))
    p.cdp('Emulation.clearDeviceMetricsOverride')
    choose_style(p, 'bare')


def network_requests(driver):
    """Every URL the browser asked for, from its own performance log."""
    urls = []
    for entry in driver.get_log('performance'):
        message = json.loads(entry['message'])['message']
        if message['method'] in ('Network.requestWillBeSent', 'Network.webSocketCreated'):
            urls.append(message['params'].get('request', {}).get('url') or message['params'].get('url'))
    return urls


def check_no_network(driver, what, url=page_url):
    urls = network_requests(driver)
    # What the browser loads for itself before it opens the page (its new tab page) is not the page's.
    urls = urls[urls.index(url):] if url in urls else []
    foreign = [u for u in urls if not (u == url or u.startswith(('data:', 'blob:')))]
    check(urls and not foreign, f'{what}: no request but the page itself: {foreign}')


def test_served(driver):
    """The page from a static web server: it works, and asks the server for nothing more."""
    class Quiet(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *args):
            pass

    handler = functools.partial(Quiet, directory=str(page.parent))
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        url = f'http://127.0.0.1:{server.server_port}/{page.name}'
        driver.get_log('performance')  # what came before
        driver.get(url)
        wait_for(driver, lambda: driver.execute_script('return document.body.dataset.ready === "true"'),
                 'the page starts from a web server')
        p = Page(driver)
        p.type_text('input', POLYTONIC)
        p.click('convert')
        check(p.value('output').encode() == velmora_cli(POLYTONIC.encode(), '--convert'), 'the served page converts')
        check_no_network(driver, 'the served page', url)
    finally:
        server.shutdown()


def test_greek():
    driver = start_browser('el')
    try:
        p = Page(driver)
        captions = driver.execute_script(
            'return [document.documentElement.lang, ...[...document.querySelectorAll("main button")].map(b => b.textContent)]')
        check(captions == ['el', 'Επικόλληση', 'Απαλοιφή', 'Βοήθεια', 'Άνοιγμα', 'Μετατροπή', 'Αντιγραφή', 'Καθάρισμα',
                           'Κενά', 'Αποθήκευση'], f'the Greek page: {captions}')
        # The window's own Greek, where its catalogue has it: captions, labels, descriptions, Help.
        catalogue = window_catalogue('el')
        if check(catalogue is not None, 'the window has a Greek catalogue'):
            shown = driver.execute_script(
                'return Object.fromEntries([...document.querySelectorAll("main button")].flatMap(b => '
                '[[b.id, b.textContent], [b.id + " about", b.title]]).concat([...document.querySelectorAll("main label")]'
                '.map(l => [l.htmlFor, l.textContent])))')
            for key, english in (('paste', 'Paste'), ('clear', 'Clear'), ('convert', 'Convert'), ('copy', 'Copy'),
                                 ('clean', 'Clean'), ('spaces', 'Spaces'), ('help', 'Help'), ('input', 'Greek text'),
                                 ('output', 'Uncial capitals'), ('clear about', 'Empty the Greek text area.'),
                                 ('spaces about', 'Replace multiple spaces with a single space.')):
                check(shown.get(key) == catalogue[english], f'the Greek page shows the window\'s {english!r}: {shown.get(key)!r}')
            letters = re.search(r'LetterCount = (\d+);', (root / 'conversion' / 'letters.h').read_text()).group(1)
            greek_help = [catalogue[english].replace('%1', letters) for english in
                          ('Convert = Convert accented Greek text to non-accented, uppercase Greek text.',
                           'Clean = remove punctuation and non-Greek text.',
                           'Spaces = replace multiple spaces with a single space.',
                           'Note: There are %1 upper and lower case Greek characters.',
                           'Style = how Convert writes the capitals: bare, as the codices wrote them, as modern '
                           'Greek sets them, or with options of your own (Custom…).')]
            lines = help_lines(p)
            check(lines[:5] == greek_help and len(lines) == 6, f'the Greek Help is the window\'s: {lines}')
            ActionChains(p.d).send_keys(Keys.ESCAPE).perform()
        groups = test_heard_as_greek(p)
        check(all(re.search('[α-ω]', g) for g in groups), f'the Greek page names the button groups in Greek: {groups}')
        p.type_text('input', 'ὁ λόγος ' * 250)  # 3750 bytes
        status = p.click('convert')
        check(re.fullmatch(r'Μετατροπή: 3,8 KB σε \d+,\d\d s', status), f'the Greek status line: {status!r}')
        check(p.value('output') == 'Ο ΛΟΓΟΣ ' * 250, 'the Greek page converts')
        screenshot(p, 360, 740, 'web-greek-360x740.png')
        check(sideways(p) == 0, 'the Greek page: no sideways scrolling at 360x740')
        # The styles in the window's Greek where its catalogue has them, the page's own otherwise;
        # every word of the style's controls in Greek.
        choose_style(p, 'custom')
        texts = style_texts(p)
        own_greek = {'Bare capitals': 'Γυμνά κεφαλαία', 'Codex': 'Κώδικας',
                     'Modern Greek capitals': 'Νεοελληνικά κεφαλαία', 'Custom…': 'Προσαρμογή…'}
        for choice, english in zip(('bare', 'codex', 'modern', 'custom'), own_greek):
            greek = (catalogue or {}).get(english) or own_greek[english]
            check(texts[f'style {choice}'] == greek, f'the Greek page names {english!r} {texts[f"style {choice}"]!r}')
        check(texts.keys() == english_style_texts.keys(), 'the Greek page has the English page\'s style controls')
        english_left = [(english_style_texts[k], texts.get(k)) for k in english_style_texts
                        if re.search('[A-Za-z]', english_style_texts[k]) and
                        (texts.get(k) == english_style_texts[k] or not re.search('[α-ω]', texts.get(k) or ''))]
        check(not english_left, f'every word of the style\'s controls is in Greek: {english_left}')
        text = STYLE_TEXTS['polytonic']
        check(convert_clicked(p, text) == velmora_cli(text.encode(), '--convert'), 'the Greek page\'s Custom converts')
        choose_style(p, 'bare')
        test_style_layout(p, 'greek-')
        check_no_network(driver, 'the Greek page')
    finally:
        driver.quit()


def main():
    check(page.stat().st_size <= 200 * 1024, f'the page is {page.stat().st_size} bytes, more than 200 KB')
    print(f'velmora.html: {page.stat().st_size} bytes')
    with tempfile.TemporaryDirectory() as folder:
        work = pathlib.Path(folder)
        driver = start_browser('en-US')
        try:
            p = Page(driver)
            errors = [e for e in driver.get_log('browser') if e['level'] == 'SEVERE']
            check(not errors, f'the page starts without errors: {errors}')
            for test in (test_operations, test_styles, test_files):
                test(p, work)
            for megabytes, throttle in ((5, 1), (5, 4), (50, 1)):
                test_large(p, work, megabytes, throttle)
            test_status_in_sight(p, work)
            for test in (test_help, test_clipboard, test_for_everyone, test_heard_as_greek, test_layout, test_style_controls,
                         test_style_layout, test_styles_remembered, test_print_and_dark, test_phone, test_noscript):
                test(p)
            errors = [e for e in driver.get_log('browser') if e['level'] == 'SEVERE']
            check(not errors, f'no errors in the console, none from the content security policy: {errors}')
            check_no_network(driver, 'the English page')
            test_served(driver)
        finally:
            driver.quit()
    test_greek()
    print(f'screenshots in {out_folder}')
    if failures:
        print(f'{len(failures)} failure(s)')
        sys.exit(1)
    print('web page: every check passed')


main()
