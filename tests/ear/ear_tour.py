#!/usr/bin/python3
"""The ear tour: the real program tried as a blind user tries it, by keyboard and ear.

Starts `ravika` under a private X server with a window manager (Xvfb + openbox), with a
per-user folder of its own holding copies of the shipped samples, silent real-time audio and
the speech history (RAVIKA_SPEECH_LOG). Each tour of tours.py is a fresh start of the program
followed by steps: keys pressed with xdotool as real key events, then what must be heard and
what must not be heard in the speech history since the keys. After every step the generic
rules of what is heard are checked as well (see GENERIC RULES below).

    ear_tour.py PROGRAM_FOLDER [--tour NAME]... [--history FILE] [--verbose]

Waits are on the speech history (polled with a deadline), never fixed sleeps, so the tour
keeps its pace on a loaded machine. Everything started here is stopped at the end.
"""
import argparse
import json
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import tours  # noqa: E402  (the table lives beside the runner)

POLL = 0.02
# Speech of ordinary words at the engine's default rate; a stop within the first word of an
# utterance that no key asked for cuts the word.
SECONDS_PER_LETTER = 0.05
FIRST_WORD_MINIMUM = 0.25

# ---------------------------------------------------------------------------- GENERIC RULES
# Words that say what a control is; an utterance of nothing but these tells the user nothing.
ROLE_WORDS = {"painike", "valintaruutu", "yhdistelmäruutu", "syöttöruutu", "puunäkymä", "vierityspalkki",
              "listaruutu", "valikko", "avoinna", "työkalurivi", "valintaikkuna", "ikkuna", "teksti",
              "kehys", "välilehti", "luettelo", "puu"}
# Qt's own English texts, as a user meets them in dialogs and menus.
ENGLISH = re.compile(r"\b(About|Cancel|Open|Save|Close|Folder|Directory|bytes|Apply|Look in|File name|Files of type|"
                     r"Detail View|List View|Back|Forward|Parent Directory|Create New Folder|Select All|Copy|"
                     r"Paste|Undo|Redo|Restore|Minimize|Maximize|Yes|No to All|Yes to All|Abort|Retry|Ignore|"
                     r"Discard|Reset|Date Modified|Size|Type|Name|Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|"
                     r"Nov|Dec|Unknown|unknown role)\b")
CLASS_NAME = re.compile(r"rv::|\bLuokka\b|\bQ[A-Z][A-Za-z]{2,}|\bC[A-Z][a-z]+[A-Z][A-Za-z]*(Frame|View|Dlg|Doc|Wnd)\b")


def normal(text):
    return " ".join(text.split()).casefold()


def only_role_words(text):
    words = [w for w in re.split(r"[\s,.:]+", text.casefold()) if w]
    return not words or all(w in ROLE_WORDS for w in words)


def first_word_seconds(text):
    first = text.split()[0] if text.split() else ""
    return max(FIRST_WORD_MINIMUM, len(first) * SECONDS_PER_LETTER + 0.1)


def generic_faults(events, start):
    """The faults heard in events[start:], with what came just before for context. An event is
    ("key", time, name) or ("say", time, priority, text) or ("stop", time)."""
    faults = []
    for i in range(max(start, 0), len(events)):
        e = events[i]
        if e[0] == "say":
            text = e[3]
            if not text.strip() or only_role_words(text):
                faults.append("empty or only a role word: %r" % text)
            if ENGLISH.search(text):
                faults.append("English text: %r" % text)
            if CLASS_NAME.search(text):
                faults.append("internal class name: %r" % text)
            # The same words again with no key in between. (Typed characters are echoed behind
            # each other after their keys: a letter typed twice is heard twice.)
            for j in range(i - 1, -1, -1):
                if len(text.strip()) == 1:
                    break
                if events[j][0] == "key":
                    break
                if events[j][0] == "say":
                    if normal(events[j][3]) == normal(text):
                        faults.append("said twice in a row: %r" % text)
                    break
        elif e[0] == "stop" and i > 0 and events[i - 1][0] == "say":
            said = events[i - 1]
            if e[1] - said[1] < first_word_seconds(said[3]):
                faults.append("cut before its first word ended (%.2f s, no key): %r" % (e[1] - said[1], said[3]))
    return faults


# ---------------------------------------------------------------------------- the program
def start(argv, env, log, **kw):
    # Each server in a process group of its own, so that stopping it stops what it spawned.
    return subprocess.Popen(argv, env=env, stdout=log, stderr=log, stdin=subprocess.DEVNULL,
                            start_new_session=True, **kw)


def stop(proc, grace=3.0):
    if proc is None or proc.poll() is not None:
        return
    try:
        os.killpg(proc.pid, signal.SIGTERM)
        proc.wait(timeout=grace)
    except (ProcessLookupError, subprocess.TimeoutExpired):
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        proc.wait()


def start_display(env, log):
    read_end, write_end = os.pipe()
    xvfb = start(["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-screen", "0", "1024x768x24"],
                 env, log, pass_fds=(write_end,))
    os.close(write_end)
    with os.fdopen(read_end) as numbers:
        ready, _, _ = select.select([numbers], [], [], 15)
        display = numbers.readline().strip() if ready else ""
    if not display:
        stop(xvfb)
        raise RuntimeError("Xvfb gave no display")
    return xvfb, ":" + display


class Ear:
    """The speech history as it grows: lines read with the moment they were seen."""

    def __init__(self, path):
        self.path = path
        self.offset = 0
        self.partial = b""
        self.events = []

    def read(self):
        try:
            with open(self.path, "rb") as f:
                f.seek(self.offset)
                data = f.read()
        except FileNotFoundError:
            return 0
        self.offset += len(data)
        data = self.partial + data
        lines = data.split(b"\n")
        self.partial = lines.pop()
        now = time.monotonic()
        for raw in lines:
            line = raw.decode("utf-8", "replace")
            priority, _, text = line.partition("\t")
            if priority == "-":
                self.events.append(("stop", now))
            else:
                self.events.append(("say", now, priority, text.replace("\\n", "\n")))
        return len(lines)

    def said_since(self, start):
        return [e[3] for e in self.events[start:] if e[0] == "say"]

    def wait(self, until, deadline, quiet):
        """Reads until `until()` holds and nothing new came for `quiet` seconds, or the deadline."""
        end = time.monotonic() + deadline
        last = time.monotonic()
        met = False
        while time.monotonic() < end:
            if self.read():
                last = time.monotonic()
            if not met and until():
                met = True
                # A line may follow the one waited for: the quiet is counted from the last one.
            if met and time.monotonic() - last >= quiet:
                return True
            time.sleep(POLL)
        self.read()
        return until()


def spoken(program, text):
    run = subprocess.run([os.path.join(program, "ravika-cli"), "spoken", text], capture_output=True, text=True,
                         timeout=30)
    return run.stdout.strip() or text


def clock_patterns(program):
    """The time and the date as the program speaks them, this minute or the next."""
    times, dates = [], []
    for later in (0, 60):
        t = time.localtime(time.time() + later)
        times.append(re.escape(spoken(program, "%02d:%02d" % (t.tm_hour, t.tm_min))))
        dates.append(re.escape(spoken(program, "%d.%02d.%d" % (t.tm_mday, t.tm_mon, t.tm_year))))
    return {"{time}": "^(%s)$" % "|".join(times), "{date}": "^(%s)$" % "|".join(dates)}


def with_clock(patterns, program):
    if not any("{time}" in p or "{date}" in p for p in patterns):
        return patterns
    clock = clock_patterns(program)
    return [clock.get(p, p) for p in patterns]


def typed_text(keys):
    return "".join(k[5:].replace("_", " ") for k in keys if k.startswith("type:"))


def char_names(program):
    """The names the program says typed characters by ("piste" for "."), from its own list."""
    names = {}
    with open(os.path.join(program, "NamesUtf8.txt"), encoding="utf-8-sig") as f:
        for line in f:
            parts = re.split(r"[ \t]+", line.rstrip("\n"), maxsplit=2)
            if len(parts) == 3 and len(parts[0]) == 1 and not line.startswith(";"):
                names[parts[0]] = parts[2].strip()
    return names


def echo_patterns(text, names):
    return ["^(%s|%s)$" % (re.escape(c), re.escape(names.get(c, c))) for c in text if not c.isspace()]


def echo_faults(text, events, names):
    """The typed characters of `text` heard in order, each whole: no stop from the first echo
    to the last (a key typed later must not cut the echo of an earlier one)."""
    wanted = [c for c in text if not c.isspace()]
    k, first, last = 0, None, None
    for i, e in enumerate(events):
        if e[0] == "say" and k < len(wanted) and e[3].strip().casefold() in (wanted[k].casefold(),
                                                                            names.get(wanted[k], "").casefold()):
            first = i if first is None else first
            last = i
            k += 1
    faults = []
    if k < len(wanted):
        faults.append("typed %r: the echo of %r was not heard (heard %r)" % (text, wanted[k], text[:k]))
    if first is not None and any(e[0] == "stop" for e in events[first:last + 1]):
        faults.append("typed %r: an echo was cut by a later key" % text)
    return faults


def with_captures(patterns, captured):
    """"{name+N}" stands for a number heard earlier in the tour as (?P<name>...), plus N."""
    def value(m):
        if m.group(1) not in captured:
            return m.group(0)
        return str(int(captured[m.group(1)]) + int(m.group(2) or 0))
    return [re.sub(r"\{(\w+)([+-]\d+)?\}", value, p) for p in patterns]


def capture(patterns, said, captured):
    for p in patterns:
        if "(?P<" not in p:
            continue
        for text in said:
            m = re.search(p, text, re.I)
            if m:
                captured.update({k: v for k, v in m.groupdict().items() if v is not None})


def matches_in_order(patterns, said):
    k = 0
    for text in said:
        while k < len(patterns) and re.search(patterns[k], text, re.I):
            k += 1
        if k == len(patterns):
            return True
    return k == len(patterns)


def missing_pattern(patterns, said):
    k = 0
    for text in said:
        while k < len(patterns) and re.search(patterns[k], text, re.I):
            k += 1
    return patterns[k] if k < len(patterns) else None


class Session:
    def __init__(self, program, env, folder, log):
        self.program = program
        self.env = env
        self.folder = folder
        self.log = log
        self.proc = None
        self.ear = None

    def key(self, name):
        self.ear.read()
        if name.startswith("type:"):
            # Each character is a key of its own, typed at a quick typist's pace, so that the
            # rules of what is heard apply to the echo of each.
            for c in name[5:]:
                subprocess.run(["xdotool", "type", "--delay", "0", c], env=self.env, timeout=15)
                self.ear.events.append(("key", time.monotonic(), "type:" + c))
                time.sleep(0.03)
            return
        if "*" in name:
            # KEY*N: N presses in one burst, quicker than anything the program says.
            key, _, count = name.partition("*")
            subprocess.run(["xdotool", "key", "--delay", "0"] + [key] * int(count), env=self.env, timeout=15)
            now = time.monotonic()
            self.ear.events += [("key", now, key)] * int(count)
            return
        else:
            subprocess.run(["xdotool", "key", "--delay", "0", name], env=self.env, timeout=15)
        self.ear.events.append(("key", time.monotonic(), name))

    def launch(self, args, log_path):
        self.ear = Ear(log_path)
        env = dict(self.env, RAVIKA_SPEECH_LOG=log_path)
        self.proc = start([os.path.join(self.program, "ravika")] + args, env, self.log)


def copy_samples(program, home):
    """The user's own reading folder with copies of the shipped publications, and an empty
    archive folder: the tour may delete, move and archive without touching the build."""
    papers = os.path.join(home, "Ravika", "Lehdet")
    os.makedirs(papers)
    os.makedirs(os.path.join(home, "Ravika", "Arkisto", "Vanhat"))
    shipped = os.path.join(program, "samples")
    for name in os.listdir(shipped):
        src = os.path.join(shipped, name)
        if os.path.isfile(src):
            shutil.copy(src, papers)
    return papers


def write_book(path):
    """A small EPUB 3 for the book tour: two chapters, a navigation document and a page list
    whose second page lies inside the first chapter."""
    def xhtml(title, body):
        return ('<?xml version="1.0" encoding="UTF-8"?>\n<html xmlns="http://www.w3.org/1999/xhtml" '
                'xmlns:epub="http://www.idpf.org/2007/ops" lang="fi"><head><title>%s</title></head>'
                '<body>%s</body></html>\n' % (title, body))
    files = [
        ("mimetype", "application/epub+zip"),
        ("META-INF/container.xml",
         '<?xml version="1.0"?>\n<container version="1.0" xmlns="urn:oasis:names:tc:opendocument:xmlns:container">'
         '<rootfiles><rootfile full-path="content.opf" media-type="application/oebps-package+xml"/></rootfiles>'
         '</container>\n'),
        ("content.opf",
         '<?xml version="1.0" encoding="UTF-8"?>\n<package xmlns="http://www.idpf.org/2007/opf" version="3.0" '
         'unique-identifier="id"><metadata xmlns:dc="http://purl.org/dc/elements/1.1/">'
         '<dc:identifier id="id">urn:uuid:ear</dc:identifier><dc:title>Pieni kirja</dc:title>'
         '<dc:creator>Testi Tekijä</dc:creator><dc:language>fi</dc:language></metadata><manifest>'
         '<item id="nav" href="nav.xhtml" media-type="application/xhtml+xml" properties="nav"/>'
         '<item id="c1" href="luku1.xhtml" media-type="application/xhtml+xml"/>'
         '<item id="c2" href="luku2.xhtml" media-type="application/xhtml+xml"/>'
         '</manifest><spine><itemref idref="c1"/><itemref idref="c2"/></spine></package>\n'),
        ("nav.xhtml", xhtml("Sisällys",
                            '<nav epub:type="toc"><ol><li><a href="luku1.xhtml">Ensimmäinen luku</a></li>'
                            '<li><a href="luku2.xhtml">Toinen luku</a></li></ol></nav>'
                            '<nav epub:type="page-list"><ol><li><a href="luku1.xhtml">1</a></li>'
                            '<li><a href="luku1.xhtml#s2">2</a></li></ol></nav>')),
        ("luku1.xhtml", xhtml("Luku 1", '<h1>Ensimmäinen luku</h1><p>Kaisa avasi kirjan aamulla.</p>'
                                        '<span epub:type="pagebreak" id="s2" title="2"/>'
                                        '<p>Toisella sivulla satoi lunta.</p>')),
        ("luku2.xhtml", xhtml("Luku 2", '<h1>Toinen luku</h1><p>Ilta tuli nopeasti.</p>')),
    ]
    with zipfile.ZipFile(path, "w") as z:
        for name, text in files:
            z.writestr(name, text, zipfile.ZIP_STORED if name == "mimetype" else zipfile.ZIP_DEFLATED)

def make_ca(folder, log):
    """A CA and a certificate for "localhost" signed by it, made once per run."""
    ca = os.path.join(folder, "ca.pem")
    if os.path.exists(ca):
        return ca
    key, csr, ext = (os.path.join(folder, n) for n in ("ca.key", "server.csr", "server.ext"))
    with open(ext, "w") as f:
        f.write("subjectAltName=DNS:localhost\n")
    ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    for argv in (["openssl", "req", "-x509"] + ec + ["-keyout", key, "-out", ca, "-days", "2", "-subj", "/CN=Ear CA"],
                 ["openssl", "req"] + ec + ["-keyout", os.path.join(folder, "server.key"), "-out", csr,
                                            "-subj", "/CN=localhost"],
                 ["openssl", "x509", "-req", "-in", csr, "-CA", ca, "-CAkey", key, "-CAcreateserial",
                  "-out", os.path.join(folder, "server.pem"), "-days", "2", "-extfile", ext]):
        subprocess.run(argv, stdout=log, stderr=log, check=True, timeout=30)
    return ca


def start_fetch_server(config, program, folder, home, log, env):
    """The download server of tests/net on a free loopback port, and the user's settings naming
    it (from the shipped defaults, as a first start makes them)."""
    ca = make_ca(folder, log)
    config_path, port_path = os.path.join(home, "server.json"), os.path.join(home, "server.port")
    if "update" in config:
        # The update record lies beside the tours.
        config = dict(config, update=os.path.join(HERE, config["update"]))
    with open(config_path, "w") as f:
        json.dump(config, f)
    server = start([sys.executable, os.path.join(HERE, "..", "net", "fetch_server.py"), "--config", config_path,
                    "--cert", os.path.join(folder, "server.pem"), "--key", os.path.join(folder, "server.key"),
                    "--port-file", port_path], env, log)
    end = time.monotonic() + 15
    while not os.path.exists(port_path):
        if time.monotonic() > end or server.poll() is not None:
            stop(server)
            raise RuntimeError("the download server did not start")
        time.sleep(POLL)
    with open(port_path) as f:
        port = f.read().strip()
    settings = os.path.join(home, "data", "VSA", "RavikaUni")
    os.makedirs(settings)
    with open(os.path.join(program, "RavikaOletus.ini"), encoding="utf-8-sig") as f:
        text = f.read()
    text = text.replace("\nServer=\n", "\nServer=localhost:%s\nCAFile=%s\n" % (port, ca), 1)
    with open(os.path.join(settings, "ravika.ini"), "w", encoding="utf-8") as f:
        f.write(text)
    return server


def run_tour(tour, session, env, folder, verbose, attempt=1):
    """Runs one tour in a fresh program; returns (faults, known faults, fixed rows, events,
    whether the program ended by itself with success before the tour's end)."""
    faults, known, fixed = [], [], []
    ended = False
    home = os.path.join(folder, "%s-%d" % (tour.name, attempt))
    for sub in ("run", "data", "config", "cache"):
        os.makedirs(os.path.join(home, sub), mode=0o700)
    papers = copy_samples(session.program, home)
    docs = os.path.join(home, "Asiakirjat")
    os.makedirs(docs)
    for name in ("kirje.txt", "kuva.rtf"):
        shutil.copy(os.path.join(HERE, name), docs)
    write_book(os.path.join(docs, "pieni.epub"))
    session.env = dict(env, HOME=home, XDG_RUNTIME_DIR=os.path.join(home, "run"),
                       XDG_DATA_HOME=os.path.join(home, "data"), XDG_CONFIG_HOME=os.path.join(home, "config"),
                       XDG_CACHE_HOME=os.path.join(home, "cache"), RAVIKA_INSTANCE="ear-%d-%s" % (os.getpid(), tour.name))
    places = {"{papers}": papers, "{docs}": docs, "{archive}": os.path.join(home, "Ravika", "Arkisto")}

    def placed(text):
        for mark, path in places.items():
            text = text.replace(mark, path)
        return text
    args = [placed(a) for a in tour.args]
    server = start_fetch_server(tour.server, session.program, folder, home, session.log, env) if tour.server else None
    session.launch(args, os.path.join(home, "speech.log"))
    ear = session.ear
    checked = 0
    captured = {}
    names = char_names(session.program)
    try:
        for number, step in enumerate(tour.steps, 1):
            if session.proc.poll() is not None:
                faults.append("%s: the program ended (%d) before step %d" % (tour.name, session.proc.returncode, number))
                ended = session.proc.returncode == 0
                break
            keys = step.keys.split() if step.keys else []
            hear = with_captures(with_clock(step.hear, session.program), captured)
            if step.echo:
                hear = echo_patterns(placed(typed_text(keys)), names) + hear
            begin = len(ear.events)
            for i, k in enumerate(keys):
                session.key(placed(k.replace("_", " ")) if k.startswith("type:") else k)
                if i + 1 < len(keys):
                    mark = len(ear.events)
                    ear.wait(lambda: len(ear.events) > mark, step.between, 0.15)
            said = lambda: ear.said_since(begin)  # noqa: E731
            ok = ear.wait(lambda: matches_in_order(hear, said()), step.deadline, step.quiet)
            problems = []
            if not ok:
                problems.append("not heard: %r" % missing_pattern(hear, said()))
            if step.echo:
                problems += echo_faults(placed(typed_text(keys)), ear.events[begin:], names)
            capture(hear, said(), captured)
            for pattern in with_captures(step.not_hear, captured):
                hit = next((t for t in said() if re.search(pattern, t, re.I)), None)
                if hit is not None:
                    problems.append("heard what must not be: %r in %r" % (pattern, hit))
            problems += generic_faults(ear.events, checked)
            checked = len(ear.events)
            label = "%s %d [%s]%s" % (tour.name, number, step.keys, " (%s)" % step.note if step.note else "")
            if verbose or problems:
                heard = " | ".join(("[%s] %s" % (e[2], e[3])) if e[0] == "say" else ("<%s>" % e[2] if e[0] == "key" else "-stop")
                                   for e in ear.events[begin:])
                print("%s %s\n    %s" % ("FAIL" if problems and not step.known else ("KNOWN" if problems else "ok"), label, heard))
            for p in problems:
                print("    - " + p)
            if problems and step.known:
                known.append("%s: %s" % (label, step.known))
            elif problems:
                faults.append(label)
            elif step.known:
                fixed.append("%s: %s" % (label, step.known))
    finally:
        stop(session.proc)
        stop(server)
    return faults, known, fixed, ear.events, ended


def write_history(path, tour, events):
    with open(path, "a", encoding="utf-8") as out:
        out.write("=== %s\n" % tour.name)
        t0 = events[0][1] if events else 0
        for e in events:
            if e[0] == "say":
                out.write("%7.2f  %s\t%s\n" % (e[1] - t0, e[2], e[3].replace("\n", "\\n")))
            elif e[0] == "key":
                out.write("%7.2f  > %s\n" % (e[1] - t0, e[2]))
            else:
                out.write("%7.2f  - stop\n" % (e[1] - t0))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("program", help="the program folder (build/bin)")
    parser.add_argument("--tour", action="append", default=[], help="run only these tours")
    parser.add_argument("--history", help="append every tour's speech history and keys to this file")
    parser.add_argument("--verbose", action="store_true", help="print what each step heard")
    a = parser.parse_args()
    program = os.path.abspath(a.program)
    chosen = [t for t in tours.tours(program) if not a.tour or t.name in a.tour]
    if not chosen:
        print("no such tour: %s" % ", ".join(a.tour))
        return 2
    folder = tempfile.mkdtemp(prefix="ravika-ear-")
    log_path = os.path.join(folder, "servers.log")
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SESSION_MANAGER", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS",
                        "AT_SPI_BUS_ADDRESS", "QT_QPA_PLATFORM", "RAVIKA_SPEECH_LOG", "PULSE_SERVER")}
    # Silent sound at the pace of real speech; no desktop speech service or sound server is asked.
    env.update(RAVIKA_AUDIO="null", QT_QPA_PLATFORM="xcb", NO_AT_BRIDGE="1", LANG="fi_FI.UTF-8",
               SPEECHD_ADDRESS="unix_socket:/nonexistent/ravika-speech.sock", PULSE_SERVER="unix:/nonexistent/pulse")
    faults, known, fixed = [], [], []
    servers = []
    begun = time.monotonic()
    with open(log_path, "w") as log:
        try:
            xvfb, display = start_display(env, log)
            servers.append(xvfb)
            env["DISPLAY"] = display
            servers.append(start(["openbox", "--sm-disable"], dict(env, HOME=folder), log))
            session = Session(program, env, folder, log)
            for tour in chosen:
                f, k, x, events, ended = run_tour(tour, session, env, folder, a.verbose)
                if ended:
                    # Seen rarely on a loaded machine: the program quits quietly with success
                    # mid-tour. Told, and the tour is walked once more; a second time fails.
                    print("NOTE: %s: the program ended by itself; the tour runs again" % tour.name)
                    f, k, x, events, ended = run_tour(tour, session, env, folder, a.verbose, attempt=2)
                faults += f
                known += k
                fixed += x
                if a.history:
                    write_history(a.history, tour, events)
        except (RuntimeError, OSError, subprocess.TimeoutExpired) as error:
            faults.append("setting up failed: %s" % error)
        finally:
            for proc in reversed(servers):
                stop(proc)
    print("\n%d tours in %.0f s" % (len(chosen), time.monotonic() - begun))
    for line in known:
        print("known fault: " + line)
    for line in fixed:
        print("FIXED, unmark the row: " + line)
    for line in faults:
        print("FAULT: " + line)
    if faults or fixed:
        with open(log_path) as log:
            print("--- servers and program (end):\n" + log.read()[-6000:])
    shutil.rmtree(folder, ignore_errors=True)
    print("the ear tour heard what it should" if not faults and not fixed else "the ear tour heard faults")
    return 1 if faults or fixed else 0


if __name__ == "__main__":
    sys.exit(main())
