#!/usr/bin/python3
"""The web remote in a real browser: Debian's Chromium, headless, driven by Selenium, against
quelvoxd and three simulated processors on 127.0.0.1. Signs in with a token, moves a volume and
checks the processor's word and a second page, recalls a preset, takes a room off-line and checks
its card, and takes screenshots at 360 and 1280 pixels in English and Chinese.

usage: web_remote_test.py --daemon QUELVOXD --sim QUELVOX-SIM --shots DIR
"""
import argparse
import json
import os
import re
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.request

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By

ARGS = None
# Seconds any one expected thing may take: generous, as the machine may be busy; the page's own
# pace is not measured here.
WAIT = 30.0


def wait_for(what, check, timeout=WAIT, step=0.05):
    end = time.monotonic() + timeout
    last = None
    while time.monotonic() < end:
        try:
            last = check()
            if last:
                return last
        except Exception as e:  # a page being redrawn, a socket not yet open
            last = e
        time.sleep(step)
    raise AssertionError(f"timed out waiting for {what} (last: {last!r})")


class Sim:
    """One simulated processor on a free port, steered by control lines on its standard input."""

    def __init__(self, program):
        self.p = subprocess.Popen([program, "--tcp", "127.0.0.1:0", "--busy-ms", "300"],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
        line = self.p.stdout.readline().strip()
        m = re.fullmatch(r"tcp: 127\.0\.0\.1:(\d+)", line)
        if not m:
            raise RuntimeError("the simulator said " + line)
        self.port = int(m.group(1))

    def control(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()
        out = []
        while True:
            got = self.p.stdout.readline().strip()
            if got == "ok":
                return out
            if got.startswith("error") or got == "":
                raise RuntimeError(f"{line}: {got}")
            out.append(got)

    def word(self, ch, idx):
        return int(self.control(f"get {ch} {idx}")[0].split()[-1])

    def kill(self):
        if self.p.poll() is None:
            self.p.kill()
            self.p.wait(10)


class Venue:
    """quelvoxd on a free port with three rooms, an operator token, every room online."""

    def __init__(self):
        self.dir = tempfile.TemporaryDirectory()
        self.sims = [Sim(ARGS.sim) for _ in range(3)]
        self.names = ["r101", "r102", "r103"]
        rooms = "".join(f"{n}=tcp://127.0.0.1:{s.port}\n" for n, s in zip(self.names, self.sims))
        with open(os.path.join(self.dir.name, "rooms.ini"), "w") as f:
            f.write("[service]\nvenue=Testvenue\n[rooms]\n" + rooms + "[groups]\nparty=r101,r102\n")
        self.token = subprocess.run(
            [ARGS.daemon, "token", "add", "staff", "--role", "operator", "--config", self.dir.name],
            check=True, capture_output=True, text=True).stdout.strip()
        self.log = open(os.path.join(self.dir.name, "quelvoxd.log"), "w")
        self.d = subprocess.Popen([ARGS.daemon, "--config", self.dir.name, "--listen", "127.0.0.1:0"],
                                  stdout=subprocess.PIPE, stderr=self.log, text=True)
        line = self.d.stdout.readline().strip()
        m = re.fullmatch(r"listening on http://127\.0\.0\.1:(\d+)", line)
        if not m:
            raise RuntimeError("quelvoxd said " + line)
        self.url = f"http://127.0.0.1:{m.group(1)}"
        wait_for("every room online", lambda: all(r["state"] == "online" for r in self.rooms()), 60)

    def rooms(self):
        req = urllib.request.Request(self.url + "/api/v1/rooms",
                                     headers={"Authorization": "Bearer " + self.token})
        with urllib.request.urlopen(req, timeout=5) as r:
            return json.load(r)["rooms"]

    def close(self):
        self.d.terminate()
        self.d.wait(15)
        for s in self.sims:
            s.kill()
        self.log.close()
        self.dir.cleanup()


def browser(width, height=900):
    opts = webdriver.ChromeOptions()
    opts.binary_location = "/usr/bin/chromium"
    for a in ["--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
              "--no-first-run", "--disable-extensions", "--disable-background-networking",
              f"--window-size={width},{height}", "--force-device-scale-factor=1", "--lang=en-US"]:
        opts.add_argument(a)
    d = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=opts)
    d.set_window_size(width, height)
    return d


class WebRemoteTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.venue = Venue()
        cls.a = browser(1280)
        cls.b = browser(360)

    @classmethod
    def tearDownClass(cls):
        for d in (cls.a, cls.b):
            d.quit()
        cls.venue.close()

    def sign_in(self, d):
        d.get(self.venue.url + "/")
        token = wait_for("the sign-in form", lambda: d.find_element(By.ID, "token"))
        token.send_keys(self.venue.token)
        d.find_element(By.ID, "login-button").click()
        wait_for("three cards", lambda: len(d.find_elements(By.CSS_SELECTOR, ".card")) == 3)
        wait_for("the live socket", lambda: d.find_element(By.ID, "live").get_attribute("data-live") == "1")

    def card_state(self, d, room):
        return d.find_element(By.CSS_SELECTOR, f'.card[data-room="{room}"] .state')

    def open_room(self, d, room):
        d.find_element(By.CSS_SELECTOR, f'.card[data-room="{room}"]').click()
        wait_for("the room panel", lambda: d.find_element(By.ID, "room").is_displayed())

    def test_the_remote(self):
        a, b, sims = self.a, self.b, self.venue.sims

        # A wrong token is refused with a message; the right one signs in.
        a.get(self.venue.url + "/")
        wait_for("the sign-in form", lambda: a.find_element(By.ID, "token")).send_keys("qvt_wrong")
        a.find_element(By.ID, "login-button").click()
        wait_for("the refusal", lambda: a.find_element(By.ID, "login-error").text != "")
        self.sign_in(a)
        self.sign_in(b)
        for d in (a, b):
            for room in self.venue.names:
                wait_for(room + " online", lambda d=d, room=room: self.card_state(d, room).get_attribute("data-state") == "online")
        self.shots("rooms")

        # A volume moved on one page: the processor's word and the other page follow.
        self.open_room(a, "r101")
        self.open_room(b, "r101")
        slider = a.find_element(By.CSS_SELECTOR, 'input[data-volume="music"]')
        before = sims[0].word(0, 21)
        width = slider.size["width"]
        ActionChains(a).move_to_element_with_offset(slider, int(width * 0.3), 0).click().perform()
        moved = int(slider.get_attribute("value"))
        self.assertNotEqual(moved, before)
        wait_for("the processor's music volume", lambda: sims[0].word(0, 21) == moved)
        other = b.find_element(By.CSS_SELECTOR, 'input[data-volume="music"]')
        wait_for("the second page's slider", lambda: int(other.get_attribute("value")) == moved)
        wait_for("the second page's value",
                 lambda: b.find_element(By.CSS_SELECTOR, '.volume[data-which="music"] output').text == str(moved))
        self.assertEqual(sims[1].word(0, 21), sims[2].word(0, 21))  # the other rooms untouched
        self.shots("room")

        # A preset recalled: the processor switches, both pages show it.
        a.find_element(By.CSS_SELECTOR, 'button[data-slot="3"]').click()
        wait_for("the processor's slot", lambda: sims[0].word(0, 14) == 2)
        for d in (a, b):
            wait_for("the chosen preset", lambda d=d: "on" in d.find_element(
                By.CSS_SELECTOR, 'button[data-slot="3"]').get_attribute("class").split())

        # The recall ends with everything read again: the room is online once more.
        a.find_element(By.ID, "back").click()
        b.find_element(By.ID, "back").click()
        wait_for("the room online after the recall",
                 lambda: self.card_state(a, "r101").get_attribute("data-state") == "online")
        wait_for("preset 3 on the card", lambda: "3" in a.find_element(By.CSS_SELECTOR, '.card[data-room="r101"]').text)

        # A room taken off-line: its card says so on both pages.
        sims[2].kill()
        for d in (a, b):
            wait_for("the off-line card", lambda d=d: self.card_state(d, "r103").get_attribute("data-state") == "offline")
            wait_for("the off-line text", lambda d=d: "Off-line" in d.find_element(By.CSS_SELECTOR, '.card[data-room="r103"]').text)
        self.shots("offline")

        # Chinese: the same page, switched.
        a.find_element(By.ID, "lang").click()
        wait_for("the Chinese state", lambda: self.card_state(a, "r101").text == "在线")
        wait_for("the Chinese off-line state", lambda: self.card_state(a, "r103").text == "离线")
        a.find_element(By.ID, "lang").click()
        wait_for("the English state", lambda: self.card_state(a, "r101").text == "Online")

    def shots(self, name):
        """Both languages at 360 and 1280 pixels; the page must not be wider than the screen."""
        for d in (self.a, self.b):
            for lang in ("en", "zh"):
                if d.execute_script("return document.documentElement.lang").startswith("zh") != (lang == "zh"):
                    d.find_element(By.ID, "lang").click()
                    wait_for("the language", lambda: d.execute_script(
                        "return document.documentElement.lang").startswith("zh") == (lang == "zh"))
                    wait_for("the socket after the switch",
                             lambda: d.find_element(By.ID, "live").get_attribute("data-live") == "1")
                width = d.execute_script("return window.innerWidth")
                scroll = d.execute_script("return document.documentElement.scrollWidth")
                self.assertLessEqual(scroll, width, f"{name} {lang}: the page is wider than {width} px")
                if ARGS.shots:
                    os.makedirs(ARGS.shots, exist_ok=True)
                    d.save_screenshot(os.path.join(ARGS.shots, f"{name}-{lang}-{width}.png"))
            if d.execute_script("return document.documentElement.lang").startswith("zh"):
                d.find_element(By.ID, "lang").click()
                wait_for("English again", lambda: not d.execute_script(
                    "return document.documentElement.lang").startswith("zh"))
                wait_for("the socket after the switch",
                         lambda: d.find_element(By.ID, "live").get_attribute("data-live") == "1")


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--daemon", required=True)
    parser.add_argument("--sim", required=True)
    parser.add_argument("--shots", default="")
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
