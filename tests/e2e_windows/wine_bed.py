"""A Wine prefix of a desktop bed's own: a copy of the prepared one, so that
its Wine server and desktop process belong to the bed's display and end with
it. Shared by the Windows end-to-end tests."""
import os
import shutil
import subprocess
import tempfile

END_WINE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                        "windows", "wine-end.sh")


def start_wine(bed, template):
    """Copies the prefix at `template` into the bed, points the bed's
    environment at it and starts its Wine server; returns the prefix."""
    prefix = os.path.join(bed.tmp, "prefix")
    shutil.copytree(template, prefix, symlinks=True)
    bed.env.update({
        "WINEPREFIX": prefix,
        "WINEARCH": "win64",
        "FONTCONFIG_FILE": os.path.join(os.path.dirname(os.path.abspath(template)),
                                        "wine-fonts.conf"),
        "WINEDLLOVERRIDES": "mscoree,mshtml=",
        "WINEDEBUG": "-all",
    })
    bed._spawn(["wineserver", "-f", "-p"])
    return prefix


def end_wine(prefix):
    """Every process of the prefix, each by its id: ending the Wine server
    alone leaves Wine's helper processes behind."""
    subprocess.run(["bash", END_WINE, prefix], timeout=30)


def end_running(processes):
    """The programs a test started and left running, each by its process group."""
    for p in processes:
        if p.poll() is None:
            os.killpg(p.pid, 9)
            p.wait()


def run_wine(env, *argv, timeout=120):
    """Runs a Windows program to its end; its output comes back through a file,
    since Wine's helper processes would hold a pipe open after the program ends."""
    with tempfile.TemporaryFile(mode="w+") as out:
        done = subprocess.run(["wine", *argv], env=env, stdout=out, stderr=subprocess.STDOUT,
                              timeout=timeout)
        out.seek(0)
        return subprocess.CompletedProcess(done.args, done.returncode, out.read(), "")
