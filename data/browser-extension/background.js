// Offers Vorlix's browser entries on selected text. The entries come from the native host
// "org.halvane.vorlix", which sends them again whenever the user changes them in Vorlix.
"use strict";

const api = globalThis.browser ?? globalThis.chrome;
const hostName = "org.halvane.vorlix";
const notSetUpTitle = "Vorlix is not set up for this browser";

// What the host said last and what the menu shows now, as plain data.
const state = {
    lookup: "page",   // "page": open the entry's query; "term": hand the text to Vorlix
    entries: [],      // [{name, query}] in the menu's order
    menu: [],         // [{id, title, enabled}] as created
    port: null,       // the open port to the host, if any
    problem: "",      // why the host could not be reached or gave no entries
    listing: false,   // a "list" is on its way; the next answer is its
    restarts: 0,      // host restarts in a row
};

// A click can wake this script before the host has answered; it waits for the first answer.
let settled;
const firstAnswer = new Promise((resolve) => (settled = resolve));

// Menu changes run one after the other, so that a rebuild never sees the half of another.
let menuWork = Promise.resolve();

function showMenu(items) {
    menuWork = menuWork.then(async () => {
        await api.contextMenus.removeAll();
        state.menu = [];
        for (const item of items) {
            const error = await new Promise((resolve) =>
                api.contextMenus.create({ ...item, contexts: ["selection"] }, () =>
                    resolve(api.runtime.lastError)));
            if (error)
                console.warn(`Vorlix: menu entry "${item.title}": ${error.message}`);
            else
                state.menu.push(item);
        }
    }).catch((error) => console.warn(`Vorlix: menu: ${error}`));
    return menuWork;
}

// Menus take "&" as the mark of an access key; "&&" shows one.
const menuTitle = (name) => name.replaceAll("&", "&&");
const entryId = (entry) => `entry:${entry.name}`;

function receive(message) {
    if (message?.type === "entries") {
        state.listing = false;
        state.lookup = message.lookup === "term" ? "term" : "page";
        state.entries = Array.isArray(message.entries) ? message.entries : [];
        state.problem = "";
        showMenu(state.entries.map((entry) => (
            { id: entryId(entry), title: menuTitle(String(entry.name)), enabled: true })));
        settled();
    } else if (message?.type === "error" && state.listing) {
        // No entries to offer (a damaged store, say): the menu tells why instead.
        state.listing = false;
        state.entries = [];
        state.problem = String(message.message);
        showMenu([{ id: "problem", title: menuTitle(`Vorlix: ${state.problem}`), enabled: false }]);
        settled();
    } else if (message?.type === "error") {
        console.warn(`Vorlix: ${message.message}`);
    }
}

function connect() {
    const port = api.runtime.connectNative(hostName);
    const connectedAt = Date.now();
    let answered = false;
    state.port = port;
    port.onMessage.addListener((message) => {
        answered = true;
        receive(message);
    });
    port.onDisconnect.addListener(() => {
        const error = port.error ?? api.runtime.lastError;
        if (state.port === port)
            state.port = null;
        state.listing = false;
        if (!answered) {
            // No host, or one that cannot start: say so, and try again at the next start.
            state.problem = error?.message ?? "the host ended without an answer";
            state.entries = [];
            showMenu([{ id: "not-set-up", title: notSetUpTitle, enabled: false }]);
            settled();
            return;
        }
        // A host that ran and went away (Vorlix updated, say) is started again; one that keeps
        // ending soon after its start waits longer each time, up to a minute.
        const lived = Date.now() - connectedAt;
        state.restarts = lived > 60000 ? 1 : state.restarts + 1;
        setTimeout(connect, Math.min(60, 2 ** state.restarts) * 1000);
    });
    state.listing = true;
    port.postMessage({ command: "list" });
    return port;
}

async function onMenuClicked(info, tab) {
    await firstAnswer;
    const entry = state.entries.find((candidate) => entryId(candidate) === info.menuItemId);
    if (!entry)
        return;
    const text = info.selectionText ?? "";
    if (state.lookup === "term") {
        (state.port ?? connect()).postMessage({ command: "term", text });
        return;
    }
    // What the page of the entry does: every "$s" becomes the encoded selection.
    const url = String(entry.query).split("$s").join(encodeURIComponent(text));
    const where = tab?.id >= 0
        ? { windowId: tab.windowId, index: tab.index + 1, openerTabId: tab.id } : {};
    await api.tabs.create({ url, ...where });
}

api.contextMenus.onClicked.addListener(onMenuClicked);
// A listener here has the browser start this script with itself, so that the menu is fresh
// from the first right click; the start itself connects.
api.runtime.onStartup.addListener(() => {});
connect();
