.pragma library

// The local path of a file URL, decoded. A drive letter after the third slash stays first
// (file:///C:/fw/x.dfu is C:/fw/x.dfu); a host name gives a network path. Anything that is not a
// file URL gives an empty text.
function localPath(url) {
    var text = String(url)
    var scheme = "file://"
    if (text.substring(0, scheme.length).toLowerCase() !== scheme)
        return ""
    var path
    try {
        path = decodeURIComponent(text.substring(scheme.length))
    } catch (e) {
        return ""
    }
    if (/^\/[A-Za-z]:\//.test(path))
        return path.substring(1)
    if (path.charAt(0) !== "/")
        return "//" + path
    return path
}

// Whether a dragged or dropped URL names a local firmware file by its name.
function isFirmwareFile(url) {
    return localPath(url).length > 0 && /\.dfu$/i.test(String(url))
}
