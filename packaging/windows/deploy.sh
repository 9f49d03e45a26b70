#!/usr/bin/env bash
# Puts Windows programs together with everything they load into one folder: the Qt libraries and
# the gcc runtime they import (found by walking the import tables with objdump), the platform and
# SVG plugins, the QML modules that the interface imports (qmlimportscanner), and a qt.conf that
# points Qt at them. Everything is stripped.
# Usage: deploy.sh QT_PREFIX QRC_FILE OUT_DIR PROGRAM.exe...
set -euo pipefail

qt=$1
qrc=$2
out=$3
shift 3
mingw=x86_64-w64-mingw32

# Where imported libraries may come from; anything else is the system's own (KERNEL32.dll...).
gcc_runtime=$(dirname "$("$mingw-gcc-posix" -print-libgcc-file-name)")
search=("$qt/bin" "$gcc_runtime" "/usr/$mingw/lib")

rm -rf "$out"
mkdir -p "$out/plugins/platforms" "$out/plugins/imageformats" "$out/qml"
for program in "$@"; do
    cp "$program" "$out/"
done
cp "$qt/plugins/platforms/qwindows.dll" "$out/plugins/platforms/"
cp "$qt/plugins/imageformats/qsvg.dll" "$out/plugins/imageformats/"
cat >"$out/qt.conf" <<'EOF'
[Paths]
Prefix = .
Plugins = plugins
Qml2Imports = qml
EOF

# The QML modules, each with the files of its own folder (sub-folders are modules of their own, or
# styles the interface does not use).
"$qt/bin/qmlimportscanner" -qrcFiles "$qrc" -importPath "$qt/qml" >"$out/imports.json"
python3 - "$qt/qml" "$out/qml" "$out/imports.json" <<'EOF'
import json, pathlib, shutil, sys
source, target, imports = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), sys.argv[3]
for entry in json.load(open(imports)):
    if entry.get("type") != "module" or "path" not in entry:
        continue
    folder = pathlib.Path(entry["path"])
    into = target / folder.relative_to(source)
    into.mkdir(parents=True, exist_ok=True)
    for file in folder.iterdir():
        if file.is_file() and (file.suffix in (".dll", ".qml", ".js", ".qmltypes") or file.name == "qmldir"):
            shutil.copy2(file, into / file.name)
EOF
rm "$out/imports.json"

# The import tables, walked until every library that is not the system's own is in the folder.
find_library() {
    local dir
    for dir in "${search[@]}"; do
        local found
        found=$(find "$dir" -maxdepth 1 -iname "$1" -print -quit 2>/dev/null)
        [ -n "$found" ] && { echo "$found"; return 0; }
    done
    return 1
}
changed=1
while [ "$changed" = 1 ]; do
    changed=0
    while IFS= read -r -d '' binary; do
        while read -r name; do
            [ -n "$(find "$out" -maxdepth 1 -iname "$name" -print -quit)" ] && continue
            if library=$(find_library "$name"); then
                cp "$library" "$out/"
                changed=1
            fi
        done < <("$mingw-objdump" -p "$binary" | sed -n 's/^[[:space:]]*DLL Name: //p')
    done < <(find "$out" -type f \( -iname '*.exe' -o -iname '*.dll' \) -print0)
done

find "$out" -type f \( -iname '*.exe' -o -iname '*.dll' \) -exec "$mingw-strip" --strip-unneeded {} +
