#!/usr/bin/python3
"""A close that fails must fail the run.

Mounts a small FUSE file system on which every write succeeds and every
close fails with ENOSPC, as NFS, quotas and FUSE file systems report some
failures only then, and runs the filter with its output there. Exits 77,
which CTest counts as skipped, where FUSE cannot be had.

    failing_close_test.py FILTER INPUT          the test
    failing_close_test.py --serve MOUNTPOINT    the file system alone
"""
import errno
import os
import subprocess
import sys
import tempfile
import time

SKIPPED = 77
EXPECTED_ERR = b"Clearing death trigger locus!\nError: No space left on device (os error 28)\n"


def serve(mountpoint):
    from fusepy import FUSE, FuseOSError, Operations

    class CloseFails(Operations):
        """Files that take every write and fail to close."""

        def __init__(self):
            self.files = {}

        def getattr(self, path, fh=None):
            if path == "/":
                return dict(st_mode=0o40755, st_nlink=2)
            if path in self.files:
                return dict(st_mode=0o100644, st_nlink=1, st_size=len(self.files[path]))
            raise FuseOSError(errno.ENOENT)

        def readdir(self, path, fh):
            return [".", ".."] + [name[1:] for name in self.files]

        def create(self, path, mode, fi=None):
            self.files[path] = bytearray()
            return 0

        def open(self, path, flags):
            return 0

        def truncate(self, path, length, fh=None):
            del self.files[path][length:]

        def write(self, path, data, offset, fh):
            self.files[path][offset:offset + len(data)] = data
            return len(data)

        def flush(self, path, fh):
            raise FuseOSError(errno.ENOSPC)

    FUSE(CloseFails(), mountpoint, foreground=True, nothreads=True)


def skip(reason):
    print("skipped: " + reason)
    sys.exit(SKIPPED)


def main(filter_path, input_path):
    if not os.path.exists("/dev/fuse"):
        skip("/dev/fuse is missing, so no FUSE file system can be mounted")
    try:
        import fusepy  # noqa: F401
    except (ImportError, OSError) as error:
        skip("fusepy cannot be loaded (apt-get install python3-fusepy fuse3): %s" % error)
    with tempfile.TemporaryDirectory() as mountpoint:
        server = subprocess.Popen([sys.executable, __file__, "--serve", mountpoint])
        try:
            for _ in range(200):
                if os.path.ismount(mountpoint) or server.poll() is not None:
                    break
                time.sleep(0.05)
            if not os.path.ismount(mountpoint):
                skip("the FUSE file system could not be mounted (needs root or fusermount)")
            # The filter's descriptor must be the file's only one: every
            # close of it fails.
            run = subprocess.run(["sh", "-c", 'exec "$0" <"$1" >"$2"', filter_path, input_path,
                                  os.path.join(mountpoint, "out")],
                                 stderr=subprocess.PIPE, timeout=60)
        finally:
            subprocess.run(["umount", mountpoint], check=False)
            server.terminate()
            server.wait(timeout=10)
    if run.returncode != 1 or run.stderr != EXPECTED_ERR:
        print("exit code %d, standard error %r; expected 1 and %r"
              % (run.returncode, run.stderr, EXPECTED_ERR))
        return 1
    print("a failed close ended the run with its report")
    return 0


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--serve":
        serve(sys.argv[2])
    elif len(sys.argv) == 3:
        sys.exit(main(sys.argv[1], sys.argv[2]))
    else:
        sys.exit(__doc__)
