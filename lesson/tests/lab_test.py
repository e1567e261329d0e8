#!/usr/bin/env python3
"""The lab checked from the teacher's desk, over real SSH servers on the loopback.

Each computer of the test lab is an sshd of Debian's openssh-server in a mount namespace of
its own (its own /etc/passwd, /etc/group, /etc/shadow, login.defs, homes and kit) and a PID
namespace that dies with this test, listening on a loopback port of its own. The keys, the
known hosts and the client configuration are the test's own: the launcher runs in a mount
namespace where root's home and the system's client settings are the test's. Reports are
read with Python's csv and json modules.

Usage: lab_test.py LAUNCHER SERVER_ADDRESS SUDOERS_EXAMPLE
"""
import concurrent.futures
import csv
import ctypes
import io
import json
import os
import pty
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest

SKIP = 77
SSHD = "/usr/sbin/sshd"
SSH_KEYGEN = "/usr/bin/ssh-keygen"
# bench/lesson_lab.py imports the lab and sets these itself.
LAUNCHER, SERVER_ADDRESS, SUDOERS_EXAMPLE = sys.argv[1:4] if __name__ == "__main__" else [""] * 3
LAUNCHER = os.path.abspath(LAUNCHER) if LAUNCHER else LAUNCHER
RIGHT = f"{SERVER_ADDRESS} SERVER #PRE\n"
WAIT = 2  # --attesa: the connect timeout the launcher gets
ANSWER_SECONDS = 5  # what a computer has after that (remote_run.h)
SECRET = "SEGRETO-DI-ROOT"
FORMATS = ("testo", "tsv", "json")

TEACHER = ("insegnante", 1500)
TEACHERS_GROUP = ("insegnanti", 1600)


def learner(name, uid, hosts, home=None):
    return {"name": name, "uid": uid, "hosts": hosts, "home": home or f"/home/{name}"}


# The lab: name -> what the computer is. Learners' hosts files: None for no lesson folder,
# a (kind, target) pair for a planted trick.
def lab_plan():
    plan = {
        "pc01": {"learners": [  # nobody done
            learner("anna", 4001, f"{SERVER_ADDRESS} MEDIA #PRE\n"),
            learner("bruno", 4002, f"# commento\n\n{RIGHT}"),
            learner("carla", 4003, None)]},
        "pc02": {"learners": [  # and an account below UID_MIN, set apart in a line of its own
            learner("dario", 4001, RIGHT), learner("elena", 4002, RIGHT),
            learner("vecchio", 3000, RIGHT)]},
        "pc03": {"kind": "down"},
        "pc04": {"kind": "stalls", "learners": [learner("studente", 4001, RIGHT)]},
        "pc05": {"kind": "nokit", "learners": [learner("studente", 4001, RIGHT)]},
        "pc06": {"learners": [  # a learner's tricks
            learner("furbo", 4001, ("link", "/etc/shadow")),
            learner("furba", 4002, ("windows-link", "/root")),
            learner("furbetto", 4003, ("fifo", None))]},
        "pc07": {"learners": [  # names that need escaping
            learner("zoë", 4001, RIGHT, "/home/zoë"),
            learner("eve\x1b]0;x\x07", 4002, "x\n", "/home/eve"),
            learner("tab", 4003, RIGHT, "/home/a\tb \"c\" \\d")]},
        "pc08": {"kind": "oldkit", "learners": [learner("studente", 4001, RIGHT)]},
        "pc09": {"kind": "otherkey", "learners": [learner("studente", 4001, RIGHT)]},
        "pc10": {"kind": "password", "learners": [learner("studente", 4001, RIGHT)]},
        "pc11": {"kind": "silent"},
        "pc12": {"kind": "sudo", "learners": [learner("studente", 4001, RIGHT)]},
        "pc13": {"kind": "sudo-norule", "learners": [learner("studente", 4001, RIGHT)]},
        "pc26": {"kind": "forged"},
        "pc27": {"kind": "chatty"},
        "localhost": {"learners": [learner("studente", 4001, "x\n")]},
    }
    for n in range(14, 26):
        done = n % 3 != 0
        plan[f"pc{n:02d}"] = {"learners": [
            learner("studente", 4001, RIGHT if done else f"{SERVER_ADDRESS}SERVER #PRE\n")]}
    return plan


def die_with_parent():
    # A server must never outlive the test, killed or not.
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def keygen(path):
    subprocess.run([SSH_KEYGEN, "-q", "-t", "ed25519", "-N", "", "-C", "", "-f", path],
                   check=True)
    with open(path + ".pub") as f:
        return f.read().strip()


def write(path, text, mode=0o644, owner=None):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, mode)
    if owner is not None:
        os.chown(path, owner, owner)


NAMESPACE_SCRIPT = r"""
set -e
root=$1
mount -t tmpfs -o mode=0755 tmpfs /run
mkdir -m 0755 /run/sshd
for name in passwd group shadow login.defs; do mount --bind "$root/etc/$name" "/etc/$name"; done
if [ -e "$root/etc/sudoers" ]; then
    mount --bind "$root/etc/sudoers" /etc/sudoers
    mount --bind "$root/etc/sudoers.d" /etc/sudoers.d
fi
mount --bind "$root/home" /home
mount --bind "$root/kit" /usr/local/bin
exec /usr/sbin/sshd -D -e -f "$root/sshd_config"
"""


class Lab:
    """The computers, the teacher's keys and client settings; stop() ends every server."""

    def __init__(self, root, plan):
        self.root = root
        self.plan = plan
        self.processes = []
        self.sockets = []
        self.client_home = os.path.join(root, "client")
        os.makedirs(os.path.join(self.client_home, ".ssh"), mode=0o700)
        self.key = os.path.join(self.client_home, ".ssh", "id_ed25519")
        self.public_key = keygen(self.key)
        self.other_key = keygen(os.path.join(root, "other_key"))
        self.known_hosts = []
        self.config = ["Host *", "    IdentitiesOnly yes", f"    IdentityFile {self.key}",
                       f"    UserKnownHostsFile {os.path.join(root, 'known_hosts')}",
                       "    GlobalKnownHostsFile /dev/null", "    StrictHostKeyChecking yes",
                       "    ControlMaster no", "    UpdateHostKeys no"]

    def build(self):
        for name, computer in self.plan.items():
            kind = computer.get("kind", "kit")
            computer["port"] = free_port()
            if kind == "down":
                # Taken, and never listening: nothing answers there.
                held = socket.socket()
                held.bind(("127.0.0.1", computer["port"]))
                self.sockets.append(held)
                continue
            if kind == "silent":
                # Takes the connection and never says a word.
                held = socket.socket()
                held.bind(("127.0.0.1", computer["port"]))
                held.listen(8)
                self.sockets.append(held)
                continue
            self.make_computer(name, computer, kind)
            self.start_server(name, computer)
        for name, computer in reversed(self.plan.items()):
            user = TEACHER[0] if computer.get("kind", "").startswith("sudo") else "root"
            self.config[:0] = [f"Host {name}", "    HostName 127.0.0.1",
                               f"    Port {computer['port']}",
                               f"    User {user}", f"    HostKeyAlias {name}"]
        write(os.path.join(self.client_home, ".ssh", "config"), "\n".join(self.config) + "\n",
              0o600)
        write(os.path.join(self.root, "known_hosts"), "\n".join(self.known_hosts) + "\n")
        write(os.path.join(self.root, "ssh_config"), "")

    def make_computer(self, name, computer, kind):
        top = os.path.join(self.root, name)
        learners = computer.get("learners", [])
        passwd = ["root:x:0:0:root:/root:/bin/sh",
                  "sshd:x:100:65534::/run/sshd:/usr/sbin/nologin"]
        group = ["root:x:0:", "nogroup:x:65534:"]
        shadow = ["root:*:19000:0:99999:7:::"]
        for person in learners:
            uid = person["uid"]
            passwd.append(f"{person['name']}:x:{uid}:{uid}::{person['home']}:/bin/sh")
            group.append(f"g{uid}:x:{uid}:")
            shadow.append(f"{person['name']}:*:19000:0:99999:7:::")
            self.make_home(top, person)
        if kind.startswith("sudo"):
            passwd.append(f"{TEACHER[0]}:x:{TEACHER[1]}:{TEACHER[1]}::/home/{TEACHER[0]}:/bin/sh")
            group.append(f"{TEACHER[0]}:x:{TEACHER[1]}:")
            group.append(f"{TEACHERS_GROUP[0]}:x:{TEACHERS_GROUP[1]}:{TEACHER[0]}")
            shadow.append(f"{TEACHER[0]}:*:19000:0:99999:7:::")
            os.makedirs(os.path.join(top, "home", TEACHER[0]), mode=0o700)
            write(os.path.join(top, "etc", "sudoers"),
                  "Defaults env_reset\nroot ALL=(ALL:ALL) ALL\n@includedir /etc/sudoers.d\n",
                  0o440)
            os.makedirs(os.path.join(top, "etc", "sudoers.d"))
            if kind == "sudo":
                # The package's example as shipped, for the kit where this lab keeps it.
                with open(SUDOERS_EXAMPLE) as f:
                    rule = f.read().replace("/usr/bin/grix-lezione", "/usr/local/bin/grix-lezione")
                write(os.path.join(top, "etc", "sudoers.d", "grix-lezione"), rule, 0o440)
        write(os.path.join(top, "etc", "passwd"), "\n".join(passwd) + "\n")
        write(os.path.join(top, "etc", "group"), "\n".join(group) + "\n")
        write(os.path.join(top, "etc", "shadow"),
              "\n".join(shadow) + f"\n# {SECRET}\n", 0o600)
        write(os.path.join(top, "etc", "login.defs"), "UID_MIN 4000\nUID_MAX 60000\n")
        os.makedirs(os.path.join(top, "home"), exist_ok=True)
        kit = os.path.join(top, "kit")
        os.makedirs(kit)
        if kind in ("kit", "otherkey", "password", "sudo", "sudo-norule"):
            os.symlink(LAUNCHER, os.path.join(kit, "grix-lezione"))
        elif kind == "stalls":
            write(os.path.join(kit, "grix-lezione"),
                  "#!/bin/sh\nprintf 'versione\\tcomputer\\taccount\\tcartella\\tstato\\t"
                  "motivo\\triga\\n'\nexec sleep 600\n", 0o755)
        elif kind == "forged":
            # Bytes from a computer's answer are shown as a learner's are.
            write(os.path.join(kit, "grix-lezione"),
                  "#!/bin/sh\nprintf 'versione\\tcomputer\\taccount\\tcartella\\tstato\\t"
                  "motivo\\triga\\n1\\taltro\\tmal\\033[2Jory\\t/home/m\\tfatto\\t"
                  "fatto\\033]0;x\\007\\t\\n'\n", 0o755)
        elif kind == "chatty":
            write(os.path.join(kit, "grix-lezione"),
                  "#!/bin/sh\nhead -c 20000000 /dev/zero | tr '\\0' x\n", 0o755)
        elif kind == "oldkit":
            write(os.path.join(kit, "grix-lezione"),
                  "#!/bin/sh\necho \"grix-lezione: opzione sconosciuta per controlla: "
                  "'--formato' (aiuto: grix-lezione --help)\" >&2\nexit 2\n", 0o755)
        host_key = os.path.join(top, "host_key")
        self.known_hosts.append(f"{name} {keygen(host_key)}")
        keys = os.path.join(top, "authorized_keys")
        os.makedirs(keys)
        key = self.other_key if kind == "otherkey" else self.public_key
        for user in ("root", TEACHER[0]):
            write(os.path.join(keys, user), key + "\n")
        computer["sshd_config"] = [
            f"HostKey {host_key}",
            f"AuthorizedKeysFile {keys}/%u", "StrictModes no", "UsePAM no",
            "PermitRootLogin prohibit-password",
            "PubkeyAuthentication " + ("no" if kind == "password" else "yes"),
            "PasswordAuthentication " + ("yes" if kind == "password" else "no"),
            "KbdInteractiveAuthentication no", "PidFile none", "LogLevel ERROR",
            "Subsystem sftp internal-sftp"]

    def start_server(self, name, computer):
        """Its sshd on a free port (another program may take it first)."""
        top = os.path.join(self.root, name)
        for _ in range(10):
            port = free_port()
            write(os.path.join(top, "sshd_config"),
                  "\n".join([f"ListenAddress 127.0.0.1:{port}", *computer["sshd_config"]]) + "\n")
            with open(os.path.join(top, "sshd.log"), "w") as log:
                process = subprocess.Popen(
                    # Its own /proc too: programs that read their own entries there (the
                    # sanitizers' leak check) find them under their numbers in the namespace.
                    ["unshare", "--fork", "--pid", "--kill-child", "--mount", "--propagation",
                     "private", "--mount-proc", "sh", "-c", NAMESPACE_SCRIPT, "sh", top],
                    stdin=subprocess.DEVNULL, stdout=log, stderr=log, preexec_fn=die_with_parent)
            self.processes.append(process)
            if self.answers(port, process):
                computer["port"] = port
                return
            with open(os.path.join(top, "sshd.log")) as f:
                said = f.read()
            if "Address already in use" not in said:
                raise RuntimeError(f"the sshd of {name} did not start: {said}")
        raise RuntimeError(f"no free port for the sshd of {name}")

    def make_home(self, top, person):
        home = os.path.join(top, "home") + person["home"][len("/home"):]
        uid = person["uid"]
        os.makedirs(home, mode=0o700)
        os.chown(home, uid, uid)
        hosts = person["hosts"]
        if hosts is None:
            return
        lesson = os.path.join(home, "lezione-grix")
        for part in ("", "comandi", "windows"):
            os.makedirs(os.path.join(lesson, part), exist_ok=True)
            os.chown(os.path.join(lesson, part), uid, uid)
        lmhosts = os.path.join(lesson, "windows", "lmhosts")
        if isinstance(hosts, str):
            write(lmhosts, hosts, 0o644, uid)
        elif hosts[0] == "link":
            os.symlink(hosts[1], lmhosts)
            os.lchown(lmhosts, uid, uid)
        elif hosts[0] == "windows-link":
            os.rmdir(os.path.dirname(lmhosts))
            os.symlink(hosts[1], os.path.dirname(lmhosts))
            os.lchown(os.path.dirname(lmhosts), uid, uid)
        elif hosts[0] == "fifo":
            os.mkfifo(lmhosts)
            os.chown(lmhosts, uid, uid)

    @staticmethod
    def answers(port, process):
        give_up = time.monotonic() + 20
        while time.monotonic() < give_up and process.poll() is None:
            try:
                with socket.create_connection(("127.0.0.1", port), timeout=1) as s:
                    if s.recv(4).startswith(b"SSH-"):
                        return True
            except OSError:
                pass
            time.sleep(0.05)
        return False

    def stop(self):
        for process in self.processes:
            process.kill()
        for process in self.processes:
            process.wait()
        for held in self.sockets:
            held.close()

    def list_file(self, names, extra=""):
        path = os.path.join(self.root, "aula.txt")
        write(path, "# l'aula di prova\n\n" + "".join(f"{n}   # banco\n" for n in names) + extra)
        return path

    def as_teacher(self, command, **options):
        """A command as root, with the test's home as root's home for the SSH client: an
        account database of its own says so, since the client takes the home from there.
        Root's real home stays where it is, and so does whatever lies in it (this very
        project, maybe)."""
        accounts = os.path.join(self.root, "passwd")
        if not os.path.exists(accounts):
            with open("/etc/passwd") as real:
                lines = [line.split(":") for line in real.read().splitlines() if line]
            for fields in lines:
                if len(fields) == 7 and fields[2] == "0":
                    fields[5] = self.client_home
            write(accounts, "".join(":".join(fields) + "\n" for fields in lines))
        return subprocess.run(
            ["unshare", "--mount", "--propagation", "private", "sh", "-c",
             'mount --bind "$1" /etc/passwd && mount --bind "$2" /etc/ssh/ssh_config && '
             'shift 2 && exec "$@"', "sh", accounts, os.path.join(self.root, "ssh_config"),
             *command],
            stdout=subprocess.PIPE, stderr=options.pop("stderr", subprocess.PIPE), timeout=600,
            **options)

    def launcher(self, *args):
        started = time.monotonic()
        result = self.as_teacher([LAUNCHER, *args], stdin=subprocess.DEVNULL)
        return result, time.monotonic() - started


def tsv_rows(text):
    return list(csv.DictReader(io.StringIO(text), delimiter="\t", quoting=csv.QUOTE_NONE))


class LabCheck(unittest.TestCase):
    plan = None
    lab = None

    @classmethod
    def setUpClass(cls):
        cls.plan = lab_plan()
        cls.root = tempfile.mkdtemp(prefix="grix-lab-")
        os.chmod(cls.root, 0o755)
        cls.lab = Lab(cls.root, cls.plan)
        try:
            cls.lab.build()
        except BaseException:
            cls.lab.stop()
            shutil.rmtree(cls.root, ignore_errors=True)
            raise
        cls.list = cls.lab.list_file(list(cls.plan))
        # The three runs at once: each waits for the stalled computer.
        with concurrent.futures.ThreadPoolExecutor() as pool:
            cls.runs = dict(zip(FORMATS, pool.map(
                lambda form: cls.lab.launcher("controlla", "--aula", cls.list, "--attesa",
                                              str(WAIT), "--formato", form), FORMATS)))

    @classmethod
    def tearDownClass(cls):
        cls.lab.stop()
        shutil.rmtree(cls.root, ignore_errors=True)

    def rows(self):
        result, _ = self.runs["tsv"]
        return tsv_rows(result.stdout.decode())

    def by_computer(self):
        grouped = {}
        for row in self.rows():
            grouped.setdefault(row["computer"], []).append(row)
        return grouped

    def test_every_computer_answers_in_list_order_with_its_learners_in_name_order(self):
        grouped = self.by_computer()
        self.assertEqual(list(grouped), list(self.plan))
        for name, computer in self.plan.items():
            if computer.get("kind", "kit") != "kit":
                continue
            accounts = [row["account"] for row in grouped[name]]
            expected = [p["name"].replace("\x1b", "\\x1B").replace("\x07", "\\x07")
                        for p in computer["learners"] if p["uid"] >= 4000]
            self.assertCountEqual(accounts, expected, name)

    def test_each_learner_gets_the_state_and_reason_of_their_own_computer(self):
        grouped = self.by_computer()
        cases = [
            ("pc01", "anna", "non-fatto", "non ancora, la seconda parola è 'MEDIA', ma deve "
             "essere il nome del server", "1"),
            ("pc01", "bruno", "non-fatto", "non ancora, la voce giusta c'è, ma alla riga 3, "
             "in fondo al file, sotto i commenti", "3"),
            ("pc01", "carla", "non-preparata", "cartella non preparata", ""),
            ("pc02", "dario", "fatto", "fatto", ""),
            ("pc06", "furbo", "non-fatto",
             "non ancora, non posso leggere windows/lmhosts (permesso negato)", ""),
            ("pc06", "furbetto", "non-fatto", "non ancora, windows/lmhosts non è un file normale",
             ""),
            ("pc07", "zoë", "fatto", "fatto", ""),
            ("pc15", "studente", "non-fatto",
             f"non ancora, alcune parole sono attaccate: '{SERVER_ADDRESS}SERVER #PRE'", "1"),
            ("localhost", "studente", "non-fatto",
             "non ancora, l'indirizzo 'x' non è quello del server", "1"),
        ]
        for computer, account, state, reason, line in cases:
            with self.subTest(computer=computer, account=account):
                row = next(r for r in grouped[computer] if r["account"] == account)
                self.assertEqual((row["versione"], row["stato"], row["motivo"], row["riga"]),
                                 ("1", state, reason, line))
                self.assertEqual(row["cartella"], f"/home/{account}/lezione-grix")
        furba = next(r for r in grouped["pc06"] if r["account"] == "furba")
        self.assertIn("collegamento simbolico", furba["motivo"])

    def test_computers_that_could_not_be_checked_say_why(self):
        grouped = self.by_computer()
        cases = {
            "pc03": "nessun server SSH in ascolto",
            "pc04": "ha smesso di rispondere",
            "pc05": "il kit Grix non è installato",
            "pc08": "il kit è troppo vecchio per rispondere in questo formato",
            "pc09": "ha rifiutato la chiave",
            "pc10": "chiede una password",
            "pc11": "non risponde",
            "pc13": "sudo chiede una password",
            "pc27": "ha risposto con troppi dati",
        }
        for computer, why in cases.items():
            with self.subTest(computer=computer):
                (row,) = grouped[computer]
                self.assertEqual((row["account"], row["cartella"], row["stato"], row["riga"]),
                                 ("", "", "non-controllabile", ""))
                self.assertTrue(row["motivo"].startswith("non controllato, "), row["motivo"])
                self.assertIn(why, row["motivo"])

    def test_the_shipped_sudo_rule_lets_a_teacher_account_check_the_class(self):
        (row,) = self.by_computer()["pc12"]
        self.assertEqual((row["account"], row["stato"]), ("studente", "fatto"))

    def test_learner_bytes_are_escaped_and_the_planted_tricks_reach_nothing(self):
        grouped = self.by_computer()
        eve = next(r for r in grouped["pc07"] if r["account"].startswith("eve"))
        self.assertEqual(eve["account"], "eve\\x1B]0;x\\x07")
        tab = next(r for r in grouped["pc07"] if r["account"] == "tab")
        self.assertEqual(tab["cartella"], '/home/a\\x09b "c" \\d/lezione-grix')
        (forged,) = grouped["pc26"]
        self.assertEqual((forged["account"], forged["motivo"]),
                         ("mal\\x1B[2Jory", "fatto\\x1B]0;x\\x07"))
        for result, _ in self.runs.values():
            self.assertNotIn(SECRET.encode(), result.stdout + result.stderr)
            self.assertNotIn(b"\x1b", result.stdout)

    def test_the_three_formats_carry_the_same_rows_and_count(self):
        text = self.runs["testo"][0].stdout.decode().splitlines()
        document = json.loads(self.runs["json"][0].stdout)
        rows = self.rows()
        self.assertEqual(document["versione"], 1)
        self.assertEqual(
            [(r["computer"], r["account"], r["cartella"], r["stato"], r["motivo"],
              int(r["riga"]) if r["riga"] else None) for r in rows],
            [(r["computer"], r["account"], r["cartella"], r["stato"], r["motivo"], r["riga"])
             for r in document["righe"]])
        self.assertEqual(text[:-1], [
            r["computer"] + ": " +
            (f"{r['account']} ({r['cartella']}): " if r["account"] else "") + r["motivo"]
            for r in rows])
        learners = [r for r in rows if r["account"]]
        done = sum(r["stato"] == "fatto" for r in learners)
        unchecked = sum(r["stato"] == "non-controllabile" for r in rows)
        self.assertEqual((document["fatti"], document["studenti"]), (done, len(learners)))
        self.assertEqual(text[-1], f"Passo 2 fatto da {done} studenti su {len(learners)}; "
                         f"computer controllati: {len(self.plan) - unchecked} su "
                         f"{len(self.plan)}.")
        self.assertEqual(document["riepilogo"], text[-1])

    def test_a_stalled_computer_costs_the_wait_and_a_little_and_the_status_is_one(self):
        for form, (result, seconds) in self.runs.items():
            with self.subTest(form=form):
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr, b"")
                self.assertGreaterEqual(seconds, WAIT + ANSWER_SECONDS)
                self.assertLess(seconds, WAIT + ANSWER_SECONDS + 5)

    def test_a_lab_all_done_gives_status_zero(self):
        done = [n for n, c in self.plan.items() if c.get("kind", "kit") == "kit" and
                all(p["hosts"] == RIGHT for p in c["learners"])]
        self.assertGreater(len(done), 3)
        result, _ = self.lab.launcher("controlla", "--aula", self.lab.list_file(done))
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertTrue(result.stdout.decode().endswith(
            f"; computer controllati: {len(done)} su {len(done)}.\n"))

    def test_progress_goes_to_a_terminal_on_stderr_and_the_report_stays_clean(self):
        names = ["pc02", "pc14", "pc16"]
        master, slave = pty.openpty()
        try:
            result = self.lab.as_teacher([LAUNCHER, "controlla", "--aula",
                                          self.lab.list_file(names), "--formato", "tsv"],
                                         stdin=subprocess.DEVNULL, stderr=slave)
            os.close(slave)
            slave = None
            progress = b""
            while True:
                try:
                    chunk = os.read(master, 4096)
                except OSError:
                    break
                if not chunk:
                    break
                progress += chunk
        finally:
            os.close(master)
            if slave is not None:
                os.close(slave)
        self.assertIn(b"0 computer su 3...", progress)
        self.assertIn(b"3 computer su 3...", progress)
        self.assertEqual(list(dict.fromkeys(r["computer"] for r in tsv_rows(result.stdout.decode()))),
                         names)

    def test_the_reset_runs_on_every_computer_as_each_learner(self):
        names = ["pc01", "pc03", "pc21"]
        result, _ = self.lab.launcher("azzera", "--aula", self.lab.list_file(names), "--si",
                                      "--attesa", str(WAIT))
        out = result.stdout.decode()
        self.assertEqual(result.returncode, 1)
        self.assertIn("pc03: non azzerato, irraggiungibile", out)
        self.assertTrue(out.endswith("File lmhosts iniziale a posto su 2 computer su 3.\n"), out)
        anna = os.path.join(self.root, "pc01", "home", "anna", "lezione-grix", "windows")
        self.assertEqual(os.stat(os.path.join(anna, "lmhosts")).st_uid, 4001)
        with open(os.path.join(anna, "lmhosts-vecchio")) as f:
            self.assertEqual(f.read(), f"{SERVER_ADDRESS} MEDIA #PRE\n")
        for line in out.splitlines()[:-1]:
            self.assertRegex(line, r"^pc(01|03|21): ")


class LocalFormats(unittest.TestCase):
    """Folders given by name, in the formats other programs read."""

    def test_folders_in_tsv_and_json(self):
        root = tempfile.mkdtemp(prefix="grix-formats-")
        try:
            done = os.path.join(root, "fatto\x01")
            for folder in (done,):
                write(os.path.join(folder, "windows", "lmhosts"), RIGHT)
            missing = os.path.join(root, "manca")
            tsv = subprocess.run([LAUNCHER, "controlla", "--formato", "tsv", done, missing],
                                 capture_output=True)
            document = subprocess.run([LAUNCHER, "controlla", done, missing, "--formato",
                                       "json"], capture_output=True)
        finally:
            shutil.rmtree(root)
        rows = tsv_rows(tsv.stdout.decode())
        self.assertEqual([(r["cartella"], r["stato"]) for r in rows],
                         [(root + "/fatto\\x01", "fatto"), (missing, "non-preparata")])
        self.assertEqual(rows[0]["computer"], socket.gethostname())
        parsed = json.loads(document.stdout)
        self.assertEqual([r["cartella"] for r in parsed["righe"]], [r["cartella"] for r in rows])
        self.assertEqual(parsed["riepilogo"], "Passo 2 fatto in 1 cartella su 2.")
        self.assertEqual((tsv.returncode, document.returncode), (1, 1))


def main():
    if os.geteuid() != 0:
        print("needs root: each computer of the test lab is an sshd in namespaces of its own")
        return SKIP
    for program in (SSHD, SSH_KEYGEN, "/usr/bin/ssh", "/usr/bin/sudo"):
        if not os.access(program, os.X_OK):
            print(f"needs {program}: apt-get install openssh-server openssh-client sudo")
            return SKIP
    if subprocess.run(["unshare", "--mount", "--pid", "--fork", "true"]).returncode != 0:
        print("needs mount and PID namespaces (unshare)")
        return SKIP
    tests = unittest.defaultTestLoader.loadTestsFromModule(sys.modules[__name__])
    outcome = unittest.TextTestRunner(verbosity=2).run(tests)
    return 0 if outcome.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
