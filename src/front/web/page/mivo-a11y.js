// The page for screen readers and the keyboard alone: the Mivo's screen as
// text beside the canvas, what changed at each key wait announced politely
// (an announcements switch, remembered), a control that reads the whole
// screen again, the lights as words, keys of the page's controls left to
// them, and Ctrl+M to leave the screen (or come back to it).
"use strict";

const mivoA11y = (() => {
  const ANNOUNCE_SETTING = "mivo-announce";
  const $ = (id) => document.getElementById(id);
  let wholeText = "";
  let announcing = localStorage.getItem(ANNOUNCE_SETTING) !== "off";

  const style = document.createElement("style");
  style.textContent = `
    .mivo-a11y-hidden { position: absolute; width: 1px; height: 1px; overflow: hidden;
      clip-path: inset(50%); white-space: pre; }
    #screen-text-box { margin: 0.5em 0; }
    #screen-text { font: 14px/1.2 monospace; background: #111; color: #ddd; padding: 0.5em; overflow-x: auto; }
    #screen-text-box.hidden-view #screen-text { position: absolute; width: 1px; height: 1px; overflow: hidden;
      clip-path: inset(50%); padding: 0; }
  `;
  document.head.appendChild(style);

  // The text view (read by screen readers, shown on request), the live region
  // and the controls, right after the canvas in the page's order.
  const box = document.createElement("section");
  box.id = "screen-text-box";
  box.className = "hidden-view";
  box.setAttribute("aria-label", "The Mivo's screen as text");
  box.innerHTML = `
    <p id="screen-keys-help">Keys go to the Mivo while its screen has the focus. Ctrl+M leaves the screen for the
      controls, and Ctrl+M again goes back to it.</p>
    <pre id="screen-text" role="document" aria-label="Screen text" tabindex="-1"></pre>
    <div id="screen-announce" class="mivo-a11y-hidden" role="status" aria-label="Screen changes" aria-live="polite" aria-atomic="true"></div>
    <button id="read-screen">Read the screen</button>
    <label><input id="announce-changes" type="checkbox"> Announce screen changes</label>
    <button id="show-screen-text" aria-expanded="false">Show the screen as text</button>
    <span id="lights-text" class="mivo-a11y-hidden" role="status"></span>`;
  const screenBox = $("screen-box");
  screenBox.after(box);
  $("screen-keys-help").classList.add("mivo-a11y-hidden");

  const canvas = $("screen");
  // Keys typed on the canvas go to the Mivo: screen readers pass them through.
  canvas.setAttribute("role", "application");
  canvas.setAttribute("aria-describedby", "screen-keys-help");

  const announceBox = $("announce-changes");
  announceBox.checked = announcing;
  announceBox.addEventListener("change", () => {
    announcing = announceBox.checked;
    localStorage.setItem(ANNOUNCE_SETTING, announcing ? "on" : "off");
  });

  // A polite announcement, as one block; the same text twice is said twice.
  function announce(text) {
    const region = $("screen-announce");
    region.textContent = "";
    if (text) setTimeout(() => (region.textContent = text), 50);
  }

  $("read-screen").addEventListener("click", () => announce(wholeText || "The screen is blank"));
  $("show-screen-text").addEventListener("click", (e) => {
    const shown = box.classList.toggle("hidden-view") === false;
    e.target.setAttribute("aria-expanded", String(shown));
    e.target.textContent = shown ? "Hide the screen as text" : "Show the screen as text";
  });

  // The lights are colours on the page: say them in words too.
  function lightsInWords() {
    const on = (id) => $(id) && $(id).classList.contains("on");
    const diskette = $("diskette-name") ? $("diskette-name").textContent : "";
    const work = (($("drive-work") && $("drive-work").textContent) || "working").replace(/^A: /, "");
    const next = $("next-step") ? $("next-step").textContent : "";
    const words = [
      on("power-light") ? "Power on" : "Power off",
      "drive A: " + (on("drive-light") ? work : "idle") + ", holding " + diskette,
      on("caps-light") ? "Caps Lock on" : "Caps Lock off",
    ]
      .concat(next ? [next] : [])
      .join("; ");
    for (const [id, name] of [["power-light", "Power"], ["drive-light", "Drive A: light"], ["caps-light", "Caps Lock"]]) {
      const light = $(id);
      if (!light) continue;
      // Set only when it changes: a change is what the observer hears.
      const label = name + (on(id) ? " on" : " off");
      if (light.getAttribute("role") !== "img") light.setAttribute("role", "img");
      if (light.getAttribute("aria-label") !== label) light.setAttribute("aria-label", label);
    }
    if ($("lights-text").textContent !== words) $("lights-text").textContent = words;
  }
  const lights = $("lights");
  if (lights) {
    new MutationObserver(lightsInWords).observe(lights, { subtree: true, attributes: true, childList: true, characterData: true });
    lightsInWords();
  }

  // Capture phase, before the page sends keys to the Mivo: Ctrl+M moves the
  // focus off the screen or back to it, and the keys that work a control of
  // the page (Tab, Enter, Space) stay with the control.
  document.addEventListener(
    "keydown",
    (e) => {
      if (e.ctrlKey && !e.altKey && !e.metaKey && (e.key === "m" || e.key === "M")) {
        e.preventDefault();
        e.stopImmediatePropagation();
        if (document.activeElement === canvas) $("read-screen").focus();
        else canvas.focus();
        return;
      }
      const t = e.target;
      // The field a touch screen's keyboard types into lets Tab go on too.
      if (t && t.id === "type-box" && e.key === "Tab") {
        e.stopImmediatePropagation();
        return;
      }
      const onControl = t && t !== canvas && /^(BUTTON|A|SUMMARY)$/.test(t.tagName);
      // Enter and Space press a control reached from the keyboard; after a
      // click they still go to the Mivo, as they always have.
      if (onControl && (e.key === "Tab" || (/^(Enter| )$/.test(e.key) && t.matches(":focus-visible"))))
        e.stopImmediatePropagation();
    },
    true,
  );

  return {
    // From the program at each key wait: the screen's text, and what changed.
    screen(whole, changes) {
      wholeText = whole;
      $("screen-text").textContent = whole;
      if (announcing && changes) announce(changes);
    },
    text: () => wholeText,
  };
})();
