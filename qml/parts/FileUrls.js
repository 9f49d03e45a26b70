.pragma library

// The text that UTF-8 bytes spell, losing none: a byte of a sequence that is not UTF-8 (a stray
// continuation byte, an overlong form, an encoded surrogate, a cut-off sequence) becomes the lone
// surrogate U+DC80 + (byte - 0x80), which the program turns back into that byte when it opens
// the file, as it does for names that come from the system.
function textOfBytes(bytes) {
    var text = ""
    var i = 0
    while (i < bytes.length) {
        var lead = bytes[i]
        var length = 0, low = 0x80, high = 0xbf
        if (lead < 0x80) {
            text += String.fromCharCode(lead)
            ++i
            continue
        } else if (lead >= 0xc2 && lead <= 0xdf) {
            length = 2
        } else if (lead >= 0xe0 && lead <= 0xef) {
            length = 3
            low = lead === 0xe0 ? 0xa0 : 0x80
            high = lead === 0xed ? 0x9f : 0xbf
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4
            low = lead === 0xf0 ? 0x90 : 0x80
            high = lead === 0xf4 ? 0x8f : 0xbf
        }
        var good = length > 0 && i + length <= bytes.length
        for (var k = 1; good && k < length; ++k) {
            var b = bytes[i + k]
            good = b >= (k === 1 ? low : 0x80) && b <= (k === 1 ? high : 0xbf)
        }
        if (!good) {
            // The lead byte alone is kept as it is; what follows is decoded afresh.
            text += String.fromCharCode(0xdc00 + lead)
            ++i
            continue
        }
        var code = lead & (length === 2 ? 0x1f : length === 3 ? 0x0f : 0x07)
        for (k = 1; k < length; ++k)
            code = code * 64 + (bytes[i + k] & 0x3f)
        if (code >= 0x10000) {
            code -= 0x10000
            text += String.fromCharCode(0xd800 + (code >> 10), 0xdc00 + (code & 0x3ff))
        } else {
            text += String.fromCharCode(code)
        }
        i += length
    }
    return text
}

// A part of a URL with its %XX escapes decoded as bytes of a name; null when an escape is
// malformed.
function decodePart(part) {
    var text = ""
    var i = 0
    while (i < part.length) {
        if (part.charAt(i) !== "%") {
            text += part.charAt(i)
            ++i
            continue
        }
        var bytes = []
        while (i < part.length && part.charAt(i) === "%") {
            var hex = part.substring(i + 1, i + 3)
            if (!/^[0-9A-Fa-f]{2}$/.test(hex))
                return null
            bytes.push(parseInt(hex, 16))
            i += 3
        }
        text += textOfBytes(bytes)
    }
    return text
}

// The parts of a file URL: its host (empty or "localhost" for this computer) and its path, both
// decoded (a name's bytes that are not UTF-8 kept, see textOfBytes); null for anything that is
// not a file URL or does not decode.
function fileUrlParts(url) {
    var text = String(url)
    var scheme = "file://"
    if (text.substring(0, scheme.length).toLowerCase() !== scheme)
        return null
    var rest = text.substring(scheme.length)
    var slash = rest.indexOf("/")
    var host = slash < 0 ? rest : rest.substring(0, slash)
    var hostText = decodePart(host)
    var path = slash < 0 ? "" : decodePart(rest.substring(slash))
    if (hostText === null || path === null)
        return null
    return { host: hostText.toLowerCase(), path: path }
}

function isThisComputer(host) {
    return host === "" || host === "localhost"
}

// The path of a file URL, decoded. A drive letter after the third slash stays first
// (file:///C:/fw/x.dfu is C:/fw/x.dfu); file://localhost/ is this computer too, and another host
// gives a network path (a share the file dialog reached). A path with a NUL character (which
// would cut the name short) and anything that is not a file URL give an empty text.
function localPath(url) {
    var parts = fileUrlParts(url)
    if (!parts)
        return ""
    var path = parts.path
    if (path.length === 0 || path.indexOf("\u0000") >= 0)
        return ""
    if (!isThisComputer(parts.host))
        return "//" + parts.host + path
    if (/^\/[A-Za-z]:\//.test(path))
        return path.substring(1)
    return path
}

// Whether a dragged or dropped URL names a firmware file on this computer by its decoded name.
function isFirmwareFile(url) {
    var parts = fileUrlParts(url)
    return parts !== null && isThisComputer(parts.host) && /\.dfu$/i.test(localPath(url))
}

// Why a dropped file URL is not taken although it is one: "remote" (a .dfu file on another
// computer, `host`) or "name" (a NUL character in its name); null when it is taken, or when it is
// no firmware file at all.
function refusal(url) {
    var parts = fileUrlParts(url)
    if (!parts || isFirmwareFile(url))
        return null
    if (parts.path.indexOf("\u0000") >= 0)
        return { kind: "name", host: "" }
    if (!isThisComputer(parts.host) && /\.dfu$/i.test(parts.path))
        return { kind: "remote", host: parts.host }
    return null
}

// The folder of the last file picked in this run (a URL), where the file dialog opens next.
var lastFolder = ""

// One part of a path escaped for a URL: a byte kept by textOfBytes as the byte it was.
function encodePart(part) {
    var out = ""
    for (var i = 0; i < part.length; ++i) {
        var c = part.charCodeAt(i)
        var next = i + 1 < part.length ? part.charCodeAt(i + 1) : 0
        if (c >= 0xd800 && c <= 0xdbff && next >= 0xdc00 && next <= 0xdfff) {
            out += encodeURIComponent(part.substring(i, i + 2))
            ++i
        } else if (c >= 0xdc80 && c <= 0xdcff) {
            out += "%" + (c - 0xdc00).toString(16).toUpperCase()
        } else if (c >= 0xd800 && c <= 0xdfff) {
            out += "%EF%BF%BD"
        } else {
            out += encodeURIComponent(part.charAt(i))
        }
    }
    return out.replace(/%3A/gi, ":")
}

// The URL of a local path: each part escaped, a drive letter kept as it is.
function urlOf(path) {
    var escaped = path.split("/").map(encodePart).join("/")
    if (path.substring(0, 2) === "//")
        return "file:" + escaped
    return path.charAt(0) === "/" ? "file://" + escaped : "file:///" + escaped
}

function rememberFolderOf(path) {
    var slash = path.lastIndexOf("/")
    if (slash > 0)
        lastFolder = urlOf(path.substring(0, slash))
}

function forgetFolder() {
    lastFolder = ""
}

// Where the file dialog opens: the last picked file's folder, else `downloads` (empty when there is
// none), else `home`.
function startFolder(downloads, home) {
    if (lastFolder.length > 0)
        return lastFolder
    return String(downloads).length > 0 ? downloads : home
}
