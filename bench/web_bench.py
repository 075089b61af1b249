#!/usr/bin/python3
"""web_bench.py PAGE MAKE_CORPUS [VELMORA_CLI [MEGABYTES [ROUNDS]]]

The page velmora.html in Debian's headless Chromium (from file://), on MEGABYTES (10) of
polytonic and of mixed text made by make_corpus:
  - inside the page, text in to text out, as the buttons run an operation: the page holds a text
    this long in its worker as UTF-8, in a block of the module's memory (where Open and Paste
    leave it), and a button asks the worker for the operation; the worker hands the text to the
    core a slice at a time where it lies, the result is left in a block of its own, and the part
    that the text area shows is decoded; the page has the answer. MB/s for Convert, Clean and
    Spaces from the page's asking to its answer, and the worker's own parts: the operation, the
    core's calls in it, the part shown;
  - beside it, a whole string through the core and back to a whole string in one go, in the
    worker (as velmora.run does for the tests), both ways: as UTF-16 (velmora_run16) and as
    UTF-8 (velmora_run), which is what the page did on its own thread before it had a worker;
  - velmora-cli on the same file on the plain path (what the page runs) and on the best path
    this processor has, as ratios;
  - from click to shown: Convert clicked on 1 MB typed into the input, and on all of the
    polytonic text opened as a file, until the browser has drawn the result, beside what the
    status line says (which counts to the result drawn).
Each figure is the median of ROUNDS (5) runs, with the best run beside the page's (what a busy
machine adds, the best run has least of). Figures, never pass or fail.
"""
import pathlib
import statistics
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By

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

# Runs in the page: each part's times, in seconds.
IN_PAGE = """
const [text, rounds, done] = arguments;
(async () => {
  const names = ['convert', 'clean', 'spaces'];
  const times = {convert: [], clean: [], spaces: [], operation: [], core: [], shown: [], utf16: [], utf8: []};
  const held = await velmora.hold(text);  // as Open and Paste leave a text this long
  let bytes = 0;
  for (let round = 0; round < rounds; ++round) {
    for (const name of names) {
      const start = performance.now();
      const answer = await velmora.operate(name, held);
      times[name].push(performance.now() - start);
      if (name === 'convert') {
        times.operation.push(answer.times.operation);
        times.core.push(answer.times.core);
        times.shown.push(answer.times.shown);
      }
      bytes = answer.inputBytes;
      if (!answer.result.bytes && text.length) throw new Error('no result');
    }
    // Beside it, a whole string in and a whole string out, timed in the worker.
    for (const way of ['utf16', 'utf8']) times[way].push(1000 * (await velmora.run('convert', text, way)).seconds);
  }
  const out = {bytes};
  for (const name in times) {
    const sorted = times[name].sort((x, y) => x - y);
    out[name] = sorted[sorted.length >> 1] / 1000;
    out[name + '_best'] = sorted[0] / 1000;
  }
  return out;
})().then(done, e => done({error: String(e)}));
"""

# Convert clicked: the time until the browser has drawn the result (the page done and a frame
# after it), and what the status line says.
CLICK_TO_SHOWN = """
const done = arguments[0];
const page = document.getElementById('page'), status = document.getElementById('status');
requestAnimationFrame(() => setTimeout(() => {
  status.textContent = '';
  const start = performance.now();
  document.getElementById('convert').click();
  const wait = () => page.hasAttribute('aria-busy') || !status.textContent ? setTimeout(wait, 5)
      : requestAnimationFrame(() => setTimeout(() => done([performance.now() - start, status.textContent]), 0));
  wait();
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


def wait_until(script, what):
    deadline = time.monotonic() + 120
    while not driver.execute_script(script):
        if time.monotonic() > deadline:
            raise RuntimeError(f'the page did not finish {what}')
        time.sleep(0.02)


def idle(what):
    wait_until('return !document.getElementById("page").hasAttribute("aria-busy") &&'
               ' document.getElementById("status").textContent', what)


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
            if 'error' in got:
                raise RuntimeError(got['error'])
            mb = got['bytes'] / 1e6
            print(f'\n{kind}, {mb:.1f} MB, in the page (text in, operation, text out, as the buttons run it):')
            for name in ('convert', 'clean', 'spaces'):
                print(f'  {name:<8} {got[name]:7.3f} s  {mb / got[name]:7.0f} MB/s   '
                      f'(best run {got[name + "_best"]:.3f} s, {mb / got[name + "_best"]:.0f} MB/s)')
            print('  Convert in the worker: the operation on the text where it lies {:.3f} s (the core\'s calls '
                  '{:.3f} s), the part shown decoded {:.3f} s'.format(got['operation'], got['core'], got['shown']))
            print('  A whole string in and out, in the worker: as UTF-16 {:.3f} s  {:.0f} MB/s (best run {:.3f} s); '
                  'as UTF-8 {:.3f} s  {:.0f} MB/s (best run {:.3f} s)'.format(
                      got['utf16'], mb / got['utf16'], got['utf16_best'], got['utf8'], mb / got['utf8'], got['utf8_best']))
            if cli:
                for path_name, shown in (('plain', 'plain path'), ('', 'best path')):
                    seconds = cli_seconds(corpus, path_name, '--convert')
                    print(f'  velmora-cli --convert, {shown}: {seconds:.3f} s  {mb / seconds:7.0f} MB/s; '
                          f'the page takes {got["convert"] / seconds:.2f} times as long')
        # From click to shown: 1 MB typed into the input, and the whole text opened as a file.
        polytonic = pathlib.Path(folder) / 'polytonic.txt'
        print()
        one = polytonic.read_bytes()[:1 << 20].decode(errors='ignore')
        for what, runs in (('1 MB typed', rounds), ('all of it opened', 2)):
            if what == '1 MB typed':
                driver.execute_script("""
                    const input = document.getElementById('input');
                    input.value = arguments[0];
                    input.dispatchEvent(new InputEvent('input', {inputType: 'insertText', bubbles: true}));""", one)
                size = len(one.encode())
                # held by the worker, as a text this long is
                wait_until('return document.getElementById("input").readOnly', 'holding the text typed')
            else:
                driver.execute_script('document.getElementById("status").textContent = ""')
                driver.find_element(By.ID, 'file').send_keys(str(polytonic))
                size = polytonic.stat().st_size
                idle('opening the file')
            times = []
            for _ in range(runs):
                elapsed, status = driver.execute_async_script(CLICK_TO_SHOWN)
                times.append(elapsed / 1000)
            print(f'Convert clicked on {size / 1e6:.1f} MB of polytonic text ({what}), to the result drawn: '
                  f'{statistics.median(times):.2f} s (median of {runs}; the status line said "{status}")')
finally:
    driver.quit()
