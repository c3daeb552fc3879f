/*
 * Holds the style sheet and the script as raw string literals, so the views returned stay valid
 * for as long as the program runs. The two work as a pair. The page gives positions in frame
 * pixels as --x, --y, --w and --h, the script sets --scale on a screen element, and the sheet
 * multiplies them. The class names, data attributes and custom properties used here are the ones
 * preview_pages.cpp writes into its HTML, so a rename has to be made on both sides. Nothing checks
 * this when the program is built.
 */
#include "preview/preview_assets.h"

namespace zantor::preview {

// The layer's children take --s from the --scale they inherit from their screen, or 1 before the
// script has set it: an element with --x:16 at scale 2 sits 32 CSS pixels from the left. Text in
// the layer is transparent because the picture beneath already shows the letters, and it ignores
// the pointer so that clicks reach the buttons. The blink animation has a single step, so a cover
// is opaque for half a second, then gone for half. body.shot hides the direct children of body
// except the target, which is why the script moves the target there.
std::string_view styleSheet() {
  return R"css(/* zantor --preview */
body { font-family: sans-serif; margin: 1em 1.5em; color: #222; background: #f4f4f0;
  overflow-wrap: anywhere; }
h1 small, h2 small { font-weight: normal; color: #666; font-size: 0.7em; }
table { border-collapse: collapse; margin: 0.5em 0 1.5em; max-width: 100%; }
th, td { text-align: left; padding: 0.2em 0.8em; border-bottom: 1px solid #ccc; vertical-align: top; }
@media (max-width: 760px) {
  body { margin: 0.5em; }
  table, tbody, tr, td { display: block; }
  thead { display: none; }
  tr { border-bottom: 1px solid #999; padding: 0.3em 0; }
  td { border: none; padding: 0.1em 0.3em; }
}
.changes { color: #a40; font-weight: bold; }
.same { color: #070; }
.absent { color: #888; }
.yours { color: #06c; font-weight: bold; }
.shows { background: #fff3c4; padding: 0.2em 0.5em; margin: 0.2em 0; }
.warnings { padding-left: 1.2em; }
.warnings li { color: #a00; white-space: pre-line; }
.screens { display: flex; flex-wrap: wrap; gap: 1.5em; align-items: flex-start; }
figure { margin: 0; max-width: 100%; }
figcaption { font-size: 0.9em; color: #444; margin-bottom: 0.3em; }
.notes { font-size: 0.85em; color: #555; max-width: 640px; }
.view { border-top: 2px solid #bbb; margin-top: 1em; }
.screen { position: relative; max-width: 100%; height: auto; background: #000; line-height: 0; }
.screen img.frame { display: block; width: 100%; height: auto; image-rendering: pixelated;
  image-rendering: crisp-edges; }
.screen .layer { position: absolute; inset: 0; overflow: hidden; line-height: normal; }
.layer > * { --s: var(--scale, 1); }
.layer a.button, .layer mark.atcode, .layer span.blink, .layer span.text {
  left: calc(var(--x) * var(--s) * 1px); top: calc(var(--y) * var(--s) * 1px); }
.layer a.button, .layer mark.atcode, .layer span.blink {
  width: calc(var(--w) * var(--s) * 1px); height: calc(var(--h) * var(--s) * 1px); }
.layer pre.asc { position: absolute; inset: 0; margin: 0; font: 10px monospace; white-space: pre;
  color: transparent; -webkit-text-fill-color: transparent; pointer-events: none; }
.layer span.text { position: absolute; white-space: pre; font: 8px monospace; color: transparent;
  pointer-events: none; }
.layer mark.atcode { position: absolute; background: none; outline: 1px dashed #ff0; }
.layer span.blink { position: absolute; animation: blink 1s steps(1) infinite; }
@keyframes blink { 50% { opacity: 0; } }
.layer .pause { position: absolute; left: 0; right: 0; height: 0; border-top: 2px dashed #f0f;
  top: calc(var(--y) * var(--s) * 1px); }
.layer .pause span { position: absolute; right: 0; top: 0; font: 11px sans-serif; color: #000;
  background: #f0f; padding: 0 0.3em; }
.layer a.button { position: absolute; display: block; }
.layer a.button[data-command]:hover, .layer a.button[data-command]:focus {
  outline: 2px solid rgba(255, 255, 0, 0.8); background: rgba(255, 255, 0, 0.2); }
.sends { font-family: monospace; min-height: 1.2em; }
body.shot { margin: 0; padding: 0; background: #000; }
body.shot > *:not(.shot-target) { display: none !important; }
.shot-target { position: absolute; left: 0; top: 0; margin: 0 !important; padding: 0 !important; }
body.shot .layer { display: none; }
)css";
}

// The page loads this in its head, so the work waits for DOMContentLoaded. The order there
// matters: fit() sets the scale that report() divides out of its boxes, and the click handlers
// must be attached before report(), which clicks buttons and reads the line under the picture.
// fit() takes whole multiples: with room for 1300 pixels a 640-pixel frame is shown at 2, with 400
// it shrinks to 0.625. For "#shot=asc-2" the text after the first six characters is "asc-2", which
// picks the ASC screen at index 2, counted from 0; an index past the end changes nothing.
std::string_view pageScript() {
  return R"js(// zantor --preview
'use strict';
(function () {
  const errors = [];
  window.addEventListener('error', (event) => { errors.push(String(event.message)); });
  const PC = ['#000000', '#0000AA', '#00AA00', '#00AAAA', '#AA0000', '#AA00AA', '#AA5500',
    '#AAAAAA', '#555555', '#5555FF', '#55FF55', '#55FFFF', '#FF5555', '#FF55FF', '#FFFF55',
    '#FFFFFF'];
  // Each screen at the largest whole multiple of its frame that fits the page, or shrunk to
  // the page where even one does not.
  function fit() {
    const room = document.body.clientWidth;
    document.querySelectorAll('[data-screen]').forEach((s) => {
      const w = +s.dataset.width, h = +s.dataset.height;
      const scale = room >= w ? Math.floor(room / w) : room / w;
      s.style.width = (w * scale) + 'px';
      s.style.height = (h * scale) + 'px';
      s.style.setProperty('--scale', String(scale));
    });
  }
  function scaleOf(screen) { return screen.getBoundingClientRect().width / +screen.dataset.width; }
  function buttons(root) {
    return Array.from(root.querySelectorAll('[data-screen="rip"] a.button[data-command]')).map((a) => {
      const screen = a.closest('[data-screen]');
      const frame = screen.getBoundingClientRect();
      const face = a.getBoundingClientRect();
      const scale = scaleOf(screen);
      return { x0: +a.dataset.x0, y0: +a.dataset.y0, x1: +a.dataset.x1, y1: +a.dataset.y1,
        hotkey: a.dataset.hotkey, command: a.dataset.command, sends: a.dataset.sends,
        hover: a.title, clicked: clicked(a),
        box: [(face.left - frame.left) / scale, (face.top - frame.top) / scale,
          face.width / scale, face.height / scale],
        face: a.dataset.face };
    });
  }
  // What the line under the picture says once the button is clicked.
  function clicked(a) {
    a.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true }));
    return a.closest('figure').querySelector('.sends').textContent;
  }
  function texts(root) {
    return Array.from(root.querySelectorAll('[data-screen="rip"] span.text')).map((t) => ({
      x: +t.dataset.x, y: +t.dataset.y, end: +t.dataset.end, font: +t.dataset.font,
      size: +t.dataset.size, text: t.textContent, fill: t.dataset.color }));
  }
  function colourOf(span, prefix) {
    const found = Array.from(span.classList).find((c) => new RegExp('^' + prefix + '\\d+$').test(c));
    return found ? PC[+found.slice(1)] : null;
  }
  function screens(root) {
    return Array.from(root.querySelectorAll('[data-screen="asc"]')).map((s) => {
      const pre = s.querySelector('pre.asc');
      return { text: pre.textContent,
        runs: Array.from(pre.querySelectorAll('span')).map((span) => ({ text: span.textContent,
          color: colourOf(span, 'f'), background: colourOf(span, 'b') })) };
    });
  }
  function frames(root) {
    return Array.from(root.querySelectorAll('[data-screen]')).map((s) => {
      const box = s.getBoundingClientRect();
      return { kind: s.dataset.screen, width: +s.dataset.width, height: +s.dataset.height,
        box: [box.width, box.height],
        pngs: Array.from(s.querySelectorAll('img.frame')).map((i) => i.getAttribute('src')),
        pauses: Array.from(s.querySelectorAll('[data-pause]')).map((p) => +p.dataset.pause) };
    });
  }
  function report() {
    const views = Array.from(document.querySelectorAll('section.view')).map((v) => ({
      condition: v.hasAttribute('data-condition') ? v.dataset.condition : null,
      title: v.querySelector('h2').textContent,
      picture: !!v.querySelector('[data-screen="rip"]'),
      screens: screens(v), buttons: buttons(v), texts: texts(v), frames: frames(v),
      shows: Array.from(v.querySelectorAll('.shows')).map((p) => p.textContent) }));
    const out = document.createElement('pre');
    out.id = 'check-results';
    const page = document.documentElement;
    out.textContent = JSON.stringify({ errors: errors, views: views,
      scroll: [page.scrollWidth, page.clientWidth], room: document.body.clientWidth,
      status: Array.from(document.querySelectorAll('.status')).map((p) => p.textContent),
      links: Array.from(document.querySelectorAll('a[href]')).map((a) => a.getAttribute('href'))
        .filter((href) => href !== '#') });
    document.body.appendChild(out);
  }
  function shot(which) {
    const kind = which.startsWith('asc-') ? 'asc' : 'rip';
    const list = document.querySelectorAll('[data-screen="' + kind + '"]');
    const target = list[+which.replace(/^[a-z]+-/, '')];
    if (!target) return;
    document.body.appendChild(target);
    target.classList.add('shot-target');
    document.body.classList.add('shot');
    target.style.width = target.dataset.width + 'px';
    target.style.height = target.dataset.height + 'px';
    target.style.setProperty('--scale', '1');
  }
  document.addEventListener('DOMContentLoaded', () => {
    fit();
    window.addEventListener('resize', fit);
    document.querySelectorAll('a.button[data-command]').forEach((a) => {
      a.addEventListener('click', (event) => {
        event.preventDefault();
        const line = a.closest('figure').querySelector('.sends');
        line.textContent = 'Sends: ' + (a.dataset.sends || '(nothing)') +
          (a.dataset.hotkey ? '   hotkey: ' + a.dataset.hotkey : '');
      });
    });
    const hash = decodeURIComponent(location.hash);
    if (hash.startsWith('#check')) report();
    if (hash.startsWith('#shot=')) shot(hash.slice(6));
  });
})();
)js";
}

}  // namespace zantor::preview
