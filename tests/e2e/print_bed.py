"""The printing part of the test bed: a CUPS scheduler of the test's own,
in the foreground on its own process id, with its configuration, spool and
state in a temporary folder, listening on 127.0.0.1 only. Programs reach it
through CUPS_SERVER (see env()).

The queue is a cups-pdf printer: a job lands as a PDF file in the
submitting user's PDF folder, and pdftotext reads its text back. The queue
renders with pdftocairo; with the default renderer the PDF's fonts become
Type 3 and its text cannot be read back.
"""
import os
import pwd
import shutil
import socket
import subprocess
import tempfile
import time

from bed import wait_for

CUPS_PDF_PPD = "lsb/usr/cups-pdf/CUPS-PDF_opt.ppd"

CUPSD_CONF = """\
Listen 127.0.0.1:{port}
Browsing Off
WebInterface No
DefaultAuthType None
LogLevel warn
MaxLogSize 0
<Location />
  Order allow,deny
  Allow from 127.0.0.1
</Location>
<Policy default>
  <Limit All>
    Order allow,deny
    Allow from 127.0.0.1
  </Limit>
</Policy>
"""

CUPS_FILES_CONF = """\
ServerRoot {root}/etc
RequestRoot {root}/spool
TempDir {root}/spool/tmp
CacheDir {root}/cache
StateDir {root}/state
ErrorLog {root}/log/error_log
AccessLog {root}/log/access_log
PageLog {root}/log/page_log
"""


def _free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class PrintBed:
    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="veltrask-cups-")
        # Filters run as the scheduler's unprivileged user and read the
        # queue's PPD below this folder.
        os.chmod(self.root, 0o755)
        self.port = _free_port()
        self.proc = None

    def env(self):
        """What a client needs in its environment to use this scheduler."""
        return {"CUPS_SERVER": f"127.0.0.1:{self.port}"}

    def start(self):
        for sub in ("etc", "etc/ppd", "spool", "spool/tmp", "cache", "state", "log"):
            os.makedirs(os.path.join(self.root, sub), mode=0o755, exist_ok=True)
        conf = os.path.join(self.root, "etc", "cupsd.conf")
        files = os.path.join(self.root, "etc", "cups-files.conf")
        with open(conf, "w") as f:
            f.write(CUPSD_CONF.format(port=self.port))
        with open(files, "w") as f:
            f.write(CUPS_FILES_CONF.format(root=self.root))
        self.proc = subprocess.Popen(["cupsd", "-f", "-c", conf, "-s", files],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # lpstat exits 0 even when the scheduler is down: read its text.
        if not wait_for(lambda: "is running" in self._run(["lpstat", "-r"]), timeout=10):
            self.stop()
            raise RuntimeError("cupsd did not start: " + self.error_log())
        return self

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        shutil.rmtree(self.root, ignore_errors=True)

    def _run(self, argv, check=False):
        env = dict(os.environ)
        env.update(self.env())
        done = subprocess.run(argv, env=env, capture_output=True, text=True, timeout=30)
        if check and done.returncode != 0:
            raise RuntimeError(f"{argv[0]} failed: {done.stderr.strip()}")
        return done.stdout

    def add_pdf_queue(self, name="PDF", default=True):
        self._run(["lpadmin", "-p", name, "-v", "cups-pdf:/", "-m", CUPS_PDF_PPD,
                   "-o", "pdftops-renderer-default=pdftocairo", "-E"], check=True)
        if default:
            self._run(["lpadmin", "-d", name], check=True)

    def reject_jobs(self, name):
        self._run(["cupsreject", name], check=True)

    def default_queue(self):
        return self._run(["lpstat", "-d"]).strip()

    def completed_jobs(self):
        return [line for line in self._run(["lpstat", "-W", "completed", "-o"]).splitlines()
                if line.strip()]

    def error_log(self):
        try:
            with open(os.path.join(self.root, "log", "error_log")) as f:
                return f.read()
        except OSError:
            return ""

    # --- the output -------------------------------------------------------
    @staticmethod
    def pdf_folder():
        """cups-pdf writes to the PDF folder in the home of the job's user,
        as the user database has it (not $HOME)."""
        return os.path.join(pwd.getpwuid(os.getuid()).pw_dir, "PDF")

    def pdfs(self):
        folder = self.pdf_folder()
        if not os.path.isdir(folder):
            return set()
        return {os.path.join(folder, n) for n in os.listdir(folder) if n.endswith(".pdf")}

    def wait_for_new_pdf(self, before, timeout=30):
        """A PDF that was not in `before` and is complete (its size settled)."""
        def settled():
            new = sorted(self.pdfs() - before)
            if not new:
                return None
            sizes = [os.path.getsize(p) for p in new]
            time.sleep(0.2)
            return new if sizes == [os.path.getsize(p) for p in new] and all(sizes) else None
        return wait_for(settled, timeout=timeout)

    @staticmethod
    def pdf_text(path):
        return subprocess.run(["pdftotext", "-layout", path, "-"], capture_output=True,
                              text=True, timeout=30, check=True).stdout
