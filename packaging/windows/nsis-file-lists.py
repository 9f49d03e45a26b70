#!/usr/bin/env python3
"""Writes the installer's file lists for pellora.nsi.

Usage: nsis-file-lists.py APP_FOLDER NSIS_FOLDER

Reads NSIS_FOLDER/files.txt (the files to install, one path relative to APP_FOLDER a line, sorted)
and writes NSIS_FOLDER/install.nsh (a SetOutPath for each folder, then its File lines) and
NSIS_FOLDER/uninstall.nsh (a Delete for each file, then an RMDir for each folder, deepest first).
"""
import pathlib
import sys


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    app, nsis = pathlib.Path(argv[1]), pathlib.Path(argv[2])
    files = (nsis / "files.txt").read_text().split()
    install, uninstall, folders = [], [], set()
    current = None
    for name in files:
        folder = str(pathlib.PurePosixPath(name).parent)
        windows_folder = "" if folder == "." else "\\" + folder.replace("/", "\\")
        if folder != current:
            install.append('SetOutPath "$INSTDIR%s"' % windows_folder)
            current = folder
        install.append('File "%s"' % (app / name))
        uninstall.append('Delete "$INSTDIR\\%s"' % name.replace("/", "\\"))
        parts = pathlib.PurePosixPath(name).parts[:-1]
        for i in range(1, len(parts) + 1):
            folders.add("\\".join(parts[:i]))
    install.append('SetOutPath "$INSTDIR"')
    for folder in sorted(folders, key=lambda f: -f.count("\\")):
        uninstall.append('RMDir "$INSTDIR\\%s"' % folder)
    (nsis / "install.nsh").write_text("\n".join(install) + "\n")
    (nsis / "uninstall.nsh").write_text("\n".join(uninstall) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
