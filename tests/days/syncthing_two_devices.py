#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Two devices sharing the day files through the real Syncthing: two instances with their own
# homes, on 127.0.0.1 only, discovery and relays off, one folder rescanned every second, and a
# portable copy of Hourbook on each side whose data folder is that side's copy of the folder.
# (1) Hourbook on one side saves a new item; Hourbook on the other, showing the day, shows it
# without a question. (2) With one side paused, both sides save the same day differently; once
# resumed, Syncthing leaves a conflict copy: hourbook-summary counts the day once and lists the
# copy, and that side's Hourbook shows it, merges it and saves every item of both, the copy kept
# in its recovery/. Exit 77 (skipped) only where Syncthing cannot start; bounded well under two
# minutes.
import json
import os
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time
import urllib.request
import xml.etree.ElementTree as ET

SUMMARY = sys.argv[1]
HOURBOOK = sys.argv[2]  # the program built with its test seams
DEADLINE = time.monotonic() + 110
DAY = "HB_20261217.dat"
# What the window shows once it read the day again, and while the day has one conflict copy.
RELOADED = "다른 곳에서 바뀐 내용을 불러왔습니다 09:05"
ONE_CONFLICT = "충돌한 사본 1개 ―"


def skip(reason):
    print("SKIP: " + reason)
    sys.exit(77)


def fail(reason):
    print("FAIL: " + reason)
    sys.exit(1)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def item(start, end, category, summary):
    def field(text, size):
        raw = text.encode("cp949")
        return raw + b"\0" * (size - len(raw))
    return (struct.pack("<ii", start, end) + field(category, 20) + field("", 30) +
            field(summary, 256) + field("", 514))


def day_file(items):
    return (b"Hourbook Data File\0" + struct.pack("<iHbbi", 10, 2026, 12, 17, len(items)) +
            b"".join(items))


def wait_for(what, check, limit):
    end = min(time.monotonic() + limit, DEADLINE)
    while time.monotonic() < end:
        result = check()
        if result:
            return result
        time.sleep(0.2)
    fail("waited in vain for " + what + (DEBUG() if DEBUG else ""))


# What the folders hold when a wait fails, once there is something to tell.
DEBUG = None


class Device:
    def __init__(self, work, name):
        self.name = name
        self.home = os.path.join(work, name + "-home")
        self.folder = os.path.join(work, name + "-days")
        os.makedirs(self.folder)
        self.gui = free_port()
        self.listen = free_port()
        self.key = "hourbook-test-" + name
        self.process = None
        self.env = dict(os.environ, HOME=work, STNODEFAULTFOLDER="1", STNOUPGRADE="1")
        run = subprocess.run(["syncthing", "generate", "--home=" + self.home,
                              "--no-default-folder", "--skip-port-probing"],
                             env=self.env, capture_output=True, text=True, timeout=30)
        if run.returncode != 0:
            skip("syncthing cannot make its keys: " + run.stderr.strip())
        run = subprocess.run(["syncthing", "serve", "--home=" + self.home, "--device-id"],
                             env=self.env, capture_output=True, text=True, timeout=30)
        self.id = run.stdout.strip()
        if run.returncode != 0 or not self.id:
            skip("syncthing gives no device ID: " + run.stderr.strip())

    def configure(self, other):
        path = os.path.join(self.home, "config.xml")
        tree = ET.parse(path)
        root = tree.getroot()
        gui = root.find("gui")
        gui.find("address").text = "127.0.0.1:%d" % self.gui
        (gui.find("apikey") if gui.find("apikey") is not None
         else ET.SubElement(gui, "apikey")).text = self.key
        options = root.find("options")
        for old in options.findall("listenAddress"):
            options.remove(old)
        ET.SubElement(options, "listenAddress").text = "tcp://127.0.0.1:%d" % self.listen
        for name, value in (("globalAnnounceEnabled", "false"), ("localAnnounceEnabled", "false"),
                            ("relaysEnabled", "false"), ("natEnabled", "false"),
                            ("urAccepted", "-1"), ("autoUpgradeIntervalH", "0"),
                            ("crashReportingEnabled", "false"), ("startBrowser", "false"),
                            # Dialled again at once after a pause, not after a minute.
                            ("reconnectionIntervalS", "1")):
            element = options.find(name)
            if element is None:
                element = ET.SubElement(options, name)
            element.text = value
        device = ET.SubElement(root, "device", id=other.id, name=other.name,
                               compression="metadata", introducer="false")
        ET.SubElement(device, "address").text = "tcp://127.0.0.1:%d" % other.listen
        folder = ET.SubElement(root, "folder", id="hourbook", label="hourbook", path=self.folder,
                               type="sendreceive", rescanIntervalS="1", fsWatcherEnabled="true",
                               fsWatcherDelayS="1")
        for member in (self.id, other.id):
            ET.SubElement(folder, "device", id=member)
        # A folder written by hand gets no defaults: without this, no conflict copy at all.
        ET.SubElement(folder, "maxConflicts").text = "10"
        tree.write(path)

    def start(self, log):
        self.process = subprocess.Popen(
            ["syncthing", "serve", "--home=" + self.home, "--no-browser", "--no-restart",
             "--no-upgrade", "--logflags=0"], env=self.env, stdout=log, stderr=log,
            start_new_session=True)

    def rest(self, method, path, body=None):
        request = urllib.request.Request("http://127.0.0.1:%d%s" % (self.gui, path),
                                         method=method, data=body,
                                         headers={"X-API-Key": self.key})
        with urllib.request.urlopen(request, timeout=5) as answer:
            text = answer.read()
            return json.loads(text) if text else None

    def up(self):
        try:
            return self.rest("GET", "/rest/system/ping").get("ping") == "pong"
        except OSError:
            return self.process.poll() is None and None

    def connected(self, other):
        try:
            return self.rest("GET", "/rest/system/connections")["connections"][other.id][
                "connected"]
        except (OSError, KeyError):
            return False

    def stop(self):
        if self.process and self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGTERM)
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return None


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def install_hourbook(work, device):
    """A portable copy of the program whose data folder is the device's synced folder."""
    home = os.path.join(work, device.name + "-hourbook")
    os.makedirs(home)
    built = os.path.dirname(HOURBOOK)
    for name in os.listdir(built):
        if name == "Hourbook" or name == "Hourbook.uir" or ".so" in name:
            shutil.copy2(os.path.join(built, name), home)
    with open(os.path.join(home, "Hourbook.conf"), "w", encoding="utf-8") as f:
        f.write("[data]\nfolder=%s\n" % device.folder)
    return home


def start_hourbook(home, name, script):
    """Runs the copy under a script (the clock pinned to the shared day); its log path."""
    with open(os.path.join(home, name + ".script"), "w", encoding="utf-8") as f:
        f.write("clock 2026-12-17 09:05:00\n" + script)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", HOME=home,
               XDG_RUNTIME_DIR=home, UIPLATFORM_SCRIPT=os.path.join(home, name + ".script"),
               UIPLATFORM_LOG=os.path.join(home, name + ".log"),
               UIPLATFORM_INSTANCE_KEY="hourbook-syncthing-" + os.path.basename(home))
    return subprocess.Popen([os.path.join(home, "Hourbook")], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL), \
        os.path.join(home, name + ".log")


def started(program, log, what):
    """Waits until the copy's event loop runs: its day is shown and watched from then on."""
    def running():
        if program.poll() is not None:
            fail("%s ended at start with %d" % (what, program.returncode))
        return "script\tstart" in (read(log) or b"").decode("utf-8", "replace")
    wait_for(what + " to start", running, 30)


def finish(program, log, what):
    try:
        program.wait(timeout=max(1, DEADLINE - time.monotonic()))
    except subprocess.TimeoutExpired:
        program.kill()
        fail(what + " did not end")
    text = (read(log) or b"").decode("utf-8", "replace")
    if program.returncode != 0:
        fail("%s ended with %d: %s" % (what, program.returncode, text[-600:]))
    # A waitfor that waited in vain, or a command that failed, is logged as an error.
    errors = [line for line in text.splitlines() if line.startswith("error\t")]
    if errors:
        fail("%s: %s\n%s" % (what, "; ".join(errors), text[-800:]))
    return text


def summary(folder):
    run = subprocess.run([SUMMARY, "--dir", folder, "--from", "2026-12-17", "--to", "2026-12-17",
                          "--format", "json"], capture_output=True, timeout=30)
    if run.returncode != 0:
        fail("hourbook-summary: " + run.stderr.decode("utf-8", "replace"))
    return json.loads(run.stdout.decode("utf-8"))


def main():
    if shutil.which("syncthing") is None:
        skip("syncthing is not installed")
    work = tempfile.mkdtemp(prefix="hourbook-syncthing-")
    log = open(os.path.join(work, "syncthing.log"), "wb")
    a, b = Device(work, "office"), Device(work, "laptop")
    try:
        a.configure(b)
        b.configure(a)
        a.start(log)
        b.start(log)
        for device in (a, b):
            end = time.monotonic() + 30
            while not device.up():
                if device.process.poll() is not None or time.monotonic() > end:
                    log.flush()
                    skip("syncthing cannot start: " +
                         read(os.path.join(work, "syncthing.log")).decode("utf-8", "replace")
                         [-400:])
                time.sleep(0.2)
        wait_for("the two devices to connect", lambda: a.connected(b) and b.connected(a), 40)

        # (1) Hourbook on A saves a new item; Hourbook on B, showing the same day, shows it
        # without a question.
        # B goes on the moment it says it read the day again; A saves once B watches the day.
        home_a, home_b = install_hourbook(work, a), install_hourbook(work, b)
        program_b, log_b = start_hourbook(
            home_b, "shows", "waitfor 2 52 %d %s\ndump 2 5\ndump 2 52\nclose 2\n" %
            (int(max(1, DEADLINE - time.monotonic() - 20) * 1000), RELOADED))
        started(program_b, log_b, "Hourbook on the laptop side")
        program_a, log_a = start_hourbook(
            home_a, "saves",
            "click 2 6\ntype 2 5 5 1 from the office\nmenu 2 mnuFSave\nclose 2\n")
        saved_log = finish(program_a, log_a, "Hourbook on the office side")
        seen = finish(program_b, log_b, "Hourbook on the laptop side")
        if "from the office" not in seen:
            fail("the laptop's Hourbook did not show the office's item: " + seen[-800:] +
                 "\n--- office:\n" + saved_log[-800:])
        if "dump\t2\t52\t" + RELOADED not in seen.splitlines():
            fail("the laptop's Hourbook did not say it read the day again: " + seen[-800:])
        if "popup" in seen:
            fail("the laptop's Hourbook asked something: " + seen[-800:])
        first = read(os.path.join(a.folder, DAY))
        wait_for("the day to arrive whole", lambda: read(os.path.join(b.folder, DAY)) == first, 30)
        mine = first[31:31 + 828]

        # (2) B stops talking to A; both save the same day differently; B talks again.
        b.rest("POST", "/rest/system/pause?device=" + a.id)
        wait_for("the devices to part", lambda: not a.connected(b) and not b.connected(a), 20)
        office = item(11 * 3600, 12 * 3600, "업무", "office again")
        laptop = item(13 * 3600, 14 * 3600, "가정", "laptop")
        saved = {a: day_file([mine, office]), b: day_file([mine, laptop])}
        now = time.time()
        for device, when in ((a, now - 60), (b, now)):
            write(os.path.join(device.folder, DAY), saved[device])
            # Two saves a minute apart: Syncthing keeps the later one under the day's name.
            os.utime(os.path.join(device.folder, DAY), (when, when))

        def scanned(device):
            try:
                local = device.rest("GET", "/rest/db/file?folder=hourbook&file=" + DAY)["local"]
                return local["size"] == len(saved[device])
            except (OSError, KeyError, TypeError):
                return False
        wait_for("both saves to be scanned", lambda: scanned(a) and scanned(b), 20)
        b.rest("POST", "/rest/system/resume?device=" + a.id)
        global DEBUG
        DEBUG = lambda: " (connected %s/%s; office holds %s, laptop %s)" % (
            a.connected(b), b.connected(a), sorted(os.listdir(a.folder)),
            sorted(os.listdir(b.folder)))

        def conflict_side():
            for device in (a, b):
                for name in os.listdir(device.folder):
                    if name.startswith("HB_20261217.sync-conflict-") and name.endswith(".dat"):
                        return device, name
            return None
        wait_for("the devices to meet again", lambda: a.connected(b) and b.connected(a), 30)
        device, copy = wait_for("a conflict copy", conflict_side, 45)

        found = summary(device.folder)
        if found["totals"]["days"] != 1:
            fail("the day counts %d times" % found["totals"]["days"])
        listed = [f for c in found["conflicts"] for f in c["files"]]
        if copy not in listed or found["conflicts"][0]["date"] != "2026-12-17":
            fail("the conflict copy %s is not listed: %s" % (copy, found["conflicts"]))
        # That side's Hourbook shows the copy; 합치기 and a save keep every item of both.
        home = home_a if device is a else home_b
        program, merge_log = start_hourbook(
            home, "merges", "waitfor 2 50 10000 %s\ndump 2 50\nanswer 1\nclick 2 51\n"
            "menu 2 mnuFSave\nclose 2\n" % ONE_CONFLICT)
        merged = finish(program, merge_log, "Hourbook merging the conflict copy")
        if "dump\t2\t50\t" + ONE_CONFLICT not in merged.splitlines():
            fail("Hourbook did not show the conflict copy: " + merged[-800:])
        day = read(os.path.join(device.folder, DAY)) or b""
        for kept in (mine, office, laptop):
            if kept not in day:
                fail("the merged day lost an item: " + merged[-800:])
        recovery = os.path.join(home, "recovery")
        if not any(n.startswith(copy + ".") for n in os.listdir(recovery)):
            fail("the merged conflict copy is not kept in recovery/")
        print("PASS: arrived and shown, conflict copy %s listed and merged on %s" %
              (copy, device.name))
    finally:
        a.stop()
        b.stop()
        log.close()
        shutil.rmtree(work, ignore_errors=True)


main()
