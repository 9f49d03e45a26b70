.pragma library

// The parts of a file URL: its host (empty or "localhost" for this computer) and its path, both
// decoded; null for anything that is not a file URL or does not decode.
function fileUrlParts(url) {
    var text = String(url)
    var scheme = "file://"
    if (text.substring(0, scheme.length).toLowerCase() !== scheme)
        return null
    var rest = text.substring(scheme.length)
    var slash = rest.indexOf("/")
    var host = slash < 0 ? rest : rest.substring(0, slash)
    try {
        return {
            host: decodeURIComponent(host).toLowerCase(),
            path: slash < 0 ? "" : decodeURIComponent(rest.substring(slash))
        }
    } catch (e) {
        return null
    }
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

// The URL of a local path: each part escaped, a drive letter kept as it is.
function urlOf(path) {
    var escaped = path.split("/").map(function(part) {
        return encodeURIComponent(part).replace(/%3A/gi, ":")
    }).join("/")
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
