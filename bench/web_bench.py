#!/usr/bin/python3
"""web_bench.py PAGE MAKE_CORPUS [VELMORA_CLI [MEGABYTES [ROUNDS]]]

The page velmora.html in Debian's headless Chromium (from file://), on MEGABYTES (10) of
polytonic and of mixed text made by make_corpus:
  - inside the page, text in to text out (the text's code units copied into the module's
    memory, the operation, the result decoded), not counting the text area: MB/s for Convert,
    Clean and Spaces as the page runs them, and Convert both ways the page has, as UTF-16
    (with its three parts apart) and as UTF-8 through the browser's own encoder and decoder;
  - beside it, velmora-cli on the same file on the plain path (what the page runs) and on
    the best path this processor has, as ratios;
  - from click to shown: Convert clicked on 1 MB, and on all of the polytonic text, in the
    text area, until the browser has drawn the result, beside what the status line says.
Each figure is the median of ROUNDS (5) runs, and the page's operations give their best run
too (what a busy machine adds, the best run has least of). Figures, never pass or fail.
"""
import pathlib
import statistics
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

page = pathlib.Path(sys.argv[1]).resolve()
make_corpus = sys.argv[2]
cli = sys.argv[3] if len(sys.argv) > 3 and sys.argv[3] else None
megabytes = int(sys.argv[4]) if len(sys.argv) > 4 else 10
rounds = int(sys.argv[5]) if len(sys.argv) > 5 else 5

options = webdriver.ChromeOptions()
options.binary_location = '/usr/bin/chromium'
for flag in ('--headless=new', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
             '--disable-background-networking', '--disable-component-update', '--disable-sync',
             '--disable-dev-shm-usage', '--window-size=1280,800',
             f'--user-data-dir={tempfile.mkdtemp(prefix="velmora-bench-")}'):
    options.add_argument(flag)
driver = webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)
driver.set_script_timeout(600)

# Runs in the page: the median time of each part, in seconds.
IN_PAGE = """
const [text, rounds, done] = arguments;
const names = ['convert', 'clean', 'spaces'];
const times = {convert: [], clean: [], spaces: [], encode: [], operation: [], decode: [], browsers: [], utf16: []};
const median = a => a.sort((x, y) => x - y)[a.length >> 1] / 1000;
const best = a => Math.min(...a) / 1000;
let bytes = 0;
for (let round = 0; round < rounds; ++round) {
  for (const name of names) {
    const start = performance.now();
    const result = velmora.run(name, text);
    times[name].push(performance.now() - start);
    bytes = result.bytes;
    if (!result.text.length && text.length) throw new Error('no result');
  }
  // Convert's three parts apart, as velmora.run does them.
  let start = performance.now();
  const room = _velmora_room16(text.length);
  const units = new Uint16Array(HEAPU8.buffer, room, text.length);
  for (let i = 0; i < text.length; ++i) units[i] = text.charCodeAt(i);
  times.encode.push(performance.now() - start);
  start = performance.now();
  const length = _velmora_run16(0, text.length, false);
  times.operation.push(performance.now() - start);
  start = performance.now();
  const result = _velmora_result16();
  new TextDecoder('utf-16le', {ignoreBOM: true}).decode(new Uint16Array(HEAPU8.buffer, result, length));
  times.decode.push(performance.now() - start);
  // Beside it, Convert the other way, through the browser's own UTF-8 encoder and decoder.
  start = performance.now();
  velmora.run('convert', text, 'utf8');
  times.browsers.push(performance.now() - start);
  start = performance.now();
  velmora.run('convert', text, 'utf16');
  times.utf16.push(performance.now() - start);
}
const out = {bytes, way: velmora.mostlyAscii(text) ? 'UTF-8' : 'UTF-16'};
for (const name in times) {
  out[name] = median(times[name]);
  out[name + '_best'] = best(times[name]);
}
done(out);
"""

# Convert clicked with `text` in the input area: the time to the first frame drawn after it
# (the result laid out in the text area), and what the status line says.
CLICK_TO_SHOWN = """
const [text, done] = arguments;
const input = document.getElementById('input'), output = document.getElementById('output');
input.value = text;
input.dispatchEvent(new InputEvent('input', {inputType: 'insertText', bubbles: true}));
output.value = '';
requestAnimationFrame(() => setTimeout(() => {
  const start = performance.now();
  document.getElementById('convert').click();
  requestAnimationFrame(() => setTimeout(() => done([performance.now() - start,
      document.getElementById('status').textContent]), 0));
}, 0));
"""


def cli_seconds(path, path_name, operation):
    times = []
    for _ in range(rounds):
        with open(path, 'rb') as source:
            start = time.perf_counter()
            subprocess.run([cli, operation], stdin=source, stdout=subprocess.DEVNULL, check=True,
                           env={'VELMORA_CPU': path_name} if path_name else {})
            times.append(time.perf_counter() - start)
    return statistics.median(times)


try:
    driver.get(page.as_uri())
    while not driver.execute_script('return document.body.dataset.ready === "true"'):
        time.sleep(0.05)
    print(f'velmora.html: {page.stat().st_size} bytes; {driver.capabilities["browserVersion"]} headless; '
          f'median of {rounds} runs')
    with tempfile.TemporaryDirectory() as folder:
        for kind in ('polytonic', 'mixed'):
            corpus = pathlib.Path(folder) / f'{kind}.txt'
            subprocess.run([make_corpus, kind, str(megabytes), str(corpus)], check=True)
            text = corpus.read_bytes().decode()
            got = driver.execute_async_script(IN_PAGE, text, rounds)
            mb = got['bytes'] / 1e6
            print(f'\n{kind}, {mb:.1f} MB, in the page (text in, operation, text out; the page takes it as {got["way"]}):')
            for name in ('convert', 'clean', 'spaces'):
                print(f'  {name:<8} {got[name]:7.3f} s  {mb / got[name]:7.0f} MB/s   '
                      f'(best run {got[name + "_best"]:.3f} s, {mb / got[name + "_best"]:.0f} MB/s)')
            print('  Convert as UTF-16 in parts: code units in {:.3f} s, to UTF-8, the core and back {:.3f} s, decoded {:.3f} s'
                  .format(got['encode'], got['operation'], got['decode']))
            print('  Convert as UTF-16: {:.3f} s  {:.0f} MB/s (best run {:.3f} s); as UTF-8, through the browser\'s '
                  'encoder and decoder: {:.3f} s  {:.0f} MB/s (best run {:.3f} s); {:.2f} times as long'.format(
                      got['utf16'], mb / got['utf16'], got['utf16_best'], got['browsers'], mb / got['browsers'],
                      got['browsers_best'], got['browsers'] / got['utf16']))
            if cli:
                for path_name, shown in (('plain', 'plain path'), ('', 'best path')):
                    seconds = cli_seconds(corpus, path_name, '--convert')
                    print(f'  velmora-cli --convert, {shown}: {seconds:.3f} s  {mb / seconds:7.0f} MB/s; '
                          f'the page takes {got["convert"] / seconds:.2f} times as long')
        # From click to shown: 1 MB, and the whole text (the browser's own drawing of a text
        # area that large takes seconds, which the status line's figure leaves out).
        polytonic = (pathlib.Path(folder) / 'polytonic.txt').read_bytes()
        print()
        for size, runs in ((1 << 20, rounds), (len(polytonic), 2)):
            text = polytonic[:size].decode(errors='ignore')
            times = []
            for _ in range(runs):
                elapsed, status = driver.execute_async_script(CLICK_TO_SHOWN, text)
                times.append(elapsed / 1000)
            print(f'Convert clicked on {len(text.encode()) / 1e6:.1f} MB of polytonic text, to the result drawn: '
                  f'{statistics.median(times):.2f} s (median of {runs}; the status line said "{status}")')
finally:
    driver.quit()
