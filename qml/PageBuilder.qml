import QtQuick 2.12
import QtQuick.Window 2.12
import QtQuick.Templates 2.12 as T

// Makes the window's pages for its stack without holding the GUI thread for a whole page: a page is
// built in slices between frames (incubated), hidden here, and goes onto the stack once it is
// complete. The pages the shown one most likely leads to are built ahead, after the shown page's
// first frame, so that a click finds them ready. The latest request wins: one that a newer request
// overtook while its page was being built is dropped, and a request repeated while its page is
// being built (a tile clicked twice) shows that page once.
//
// Lies over the stack, hidden, and never takes the focus from it: a page being built keeps its focus
// inside its own scope until the stack gives it the active focus.
FocusScope {
    id: builder

    property T.StackView stack
    // Given to every page when it is made (the window's controller).
    property var baseProperties: ({})

    // True while a page is being built, asked for or ahead.
    readonly property bool building: d.buildingCount > 0

    visible: false
    focus: false

    // Shows the page of `url` once it is built. A page built for the request gets `properties`
    // before it completes; one built ahead gets them when it is shown. With `now`, it is shown
    // before this returns: what is left of its build is done at once.
    function show(url, properties, now) {
        d.request = { url: url, properties: properties || {} }
        var entry = d.made[url]
        if (entry && entry.page)
            d.take(url)
        else if (now && entry && entry.incubator)
            entry.incubator.forceCompletion()
        else if (now)
            showNow(url, properties)
        else if (!entry)
            d.build(url, d.request.properties)
    }

    // Makes the page of `url` at once and shows it: the first page (the window has nothing to show
    // before it), and a page asked for at once that was not being built yet.
    function showNow(url, properties) {
        d.request = null
        if (d.made[url])
            d.drop(url)
        var component = Qt.createComponent(url)
        var page = component.createObject(builder, d.initial(properties || {}))
        if (!page) {
            console.warn("the page could not be made:", component.errorString())
            return
        }
        d.push(url, page, {})
    }

    // Builds the pages of `urls` ahead, once a frame has been drawn with the shown page; pages
    // built ahead for any other page are let go.
    function prepare(urls) {
        var kept = {}
        for (var i = 0; i < urls.length; ++i)
            kept[urls[i]] = true
        for (var url in d.made) {
            if (!kept[url] && !(d.request && d.request.url === url))
                d.drop(url)
        }
        d.wanted = urls
        d.afterFrame = true
    }

    // A page went onto the stack.
    signal shown(string url)

    QtObject {
        id: d

        // url: its Component, loaded once, its types on the loader thread.
        property var components: ({})
        // url: { page, properties, incubator } of a page being built or built, not shown yet
        // (`page` is null until it is complete; `properties`, those it was built with).
        property var made: ({})
        // { url, properties }: the page asked for and not shown yet.
        property var request: null
        // Pages to build ahead once a frame has been drawn with the page shown.
        property var wanted: []
        property bool afterFrame: false
        property int buildingCount: 0
        // Read by the callbacks of loads and builds, which may come after the window is gone; with
        // the builds in progress.
        property var life: ({ alive: true, incubators: [] })

        function initial(properties) {
            // The stack's size from the start: the page is laid out once, while it is built.
            var all = { width: builder.width, height: builder.height }
            for (var key in builder.baseProperties)
                all[key] = builder.baseProperties[key]
            for (var other in properties)
                all[other] = properties[other]
            return all
        }

        // Calls `ready` with the component of `url` once it has loaded (or failed to).
        function component(url, ready) {
            var component = components[url]
            if (!component) {
                component = Qt.createComponent(url, Component.Asynchronous)
                components[url] = component
            }
            if (component.status !== Component.Loading) {
                ready(component)
                return
            }
            var life = d.life
            var waiter = function() {
                if (component.status === Component.Loading)
                    return
                component.statusChanged.disconnect(waiter)
                if (life.alive)
                    ready(component)
            }
            component.statusChanged.connect(waiter)
        }

        function build(url, properties) {
            var entry = { page: null, properties: properties, incubator: null }
            made[url] = entry
            ++buildingCount
            var life = d.life
            component(url, function(component) {
                if (!life.alive)
                    return
                var incubator = made[url] === entry && component.status === Component.Ready
                        ? component.incubateObject(builder, initial(properties), Qt.Asynchronous) : null
                if (!incubator) {
                    if (made[url] === entry) {
                        console.warn("the page could not be made:", component.errorString())
                        delete made[url]
                    }
                    --buildingCount
                    return
                }
                entry.incubator = incubator
                life.incubators.push(incubator)
                var done = function() {
                    if (incubator.status === Component.Loading)
                        return
                    life.incubators.splice(life.incubators.indexOf(incubator), 1)
                    if (!life.alive) {
                        var left = incubator.object
                        if (left) {
                            left.visible = false
                            left.parent = null
                            left.destroy()
                        }
                        return
                    }
                    --buildingCount
                    if (made[url] !== entry) {
                        // Let go while it was being built.
                        discard(incubator.object)
                    } else if (incubator.status !== Component.Ready) {
                        console.warn("the page could not be made:", url)
                        delete made[url]
                    } else {
                        entry.page = incubator.object
                        if (request && request.url === url)
                            take(url)
                    }
                }
                if (incubator.status === Component.Loading)
                    incubator.onStatusChanged = done
                else
                    done()
            })
        }

        // The page built for `url` goes onto the stack, with the request's properties unless it
        // was built with them.
        function take(url) {
            var entry = made[url]
            var properties = request.properties
            delete made[url]
            request = null
            push(url, entry.page, properties === entry.properties ? {} : properties)
        }

        function push(url, page, properties) {
            for (var key in properties)
                page[key] = properties[key]
            var previous = builder.stack.currentItem
            builder.stack.replace(page, {}, T.StackView.Immediate)
            page.focus = true
            discard(previous)
            builder.shown(url)
        }

        function drop(url) {
            var entry = made[url]
            delete made[url]
            discard(entry.page)
        }

        // Hidden and taken out before it goes: an item left to its destructor to take out of a
        // hidden parent would show for a moment, and the screen reader bridge would read it while
        // it is half destroyed.
        function discard(page) {
            if (!page)
                return
            page.visible = false
            page.parent = null
            page.destroy()
        }

        function buildWanted() {
            for (var i = 0; i < wanted.length; ++i) {
                if (!made[wanted[i]])
                    build(wanted[i], {})
            }
            wanted = []
        }
    }

    // A page still being built when the window goes is finished and let go with it: the engine
    // must not be left with half-made objects.
    Component.onDestruction: {
        var life = d.life
        life.alive = false
        var building = life.incubators.slice()
        for (var i = 0; i < building.length; ++i)
            building[i].forceCompletion()
    }

    // The first frame with the page shown is drawn right after this signal: building ahead starts
    // only then, so that it never holds that frame back.
    Connections {
        target: builder.Window.window
        enabled: d.afterFrame
        function onAfterAnimating() {
            d.afterFrame = false
            Qt.callLater(d.buildWanted)
        }
    }
}
