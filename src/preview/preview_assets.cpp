#include "preview/preview_assets.h"

namespace zantor::preview {

std::string_view styleSheet() {
  return R"css(/* zantor --preview */
body { font-family: sans-serif; margin: 1em 1.5em; color: #222; background: #f4f4f0; }
h1 small, h2 small { font-weight: normal; color: #666; font-size: 0.7em; }
table { border-collapse: collapse; margin: 0.5em 0 1.5em; }
th, td { text-align: left; padding: 0.2em 0.8em; border-bottom: 1px solid #ccc; vertical-align: top; }
.changes { color: #a40; font-weight: bold; }
.same { color: #070; }
.absent { color: #888; }
.warnings li { color: #a00; white-space: pre-line; }
.screens { display: flex; flex-wrap: wrap; gap: 1.5em; align-items: flex-start; }
figure { margin: 0; }
figcaption { font-size: 0.9em; color: #444; margin-bottom: 0.3em; }
.notes { font-size: 0.85em; color: #555; max-width: 640px; }
.view { border-top: 2px solid #bbb; margin-top: 1em; }
pre.asc { font-family: "DejaVu Sans Mono", "Liberation Mono", Consolas, monospace; font-size: 14px;
  line-height: 1.15; width: 80ch; min-height: 25lh; margin: 0; padding: 4px; background: #000;
  color: #AAAAAA; white-space: pre-wrap; word-break: break-all; overflow-wrap: anywhere; }
mark.atcode { background: none; color: inherit; outline: 1px dashed #ff0; }
.blink { animation: blink 1s steps(1) infinite; }
@keyframes blink { 50% { opacity: 0; } }
.f0 { color: #000000; } .f1 { color: #0000AA; } .f2 { color: #00AA00; } .f3 { color: #00AAAA; }
.f4 { color: #AA0000; } .f5 { color: #AA00AA; } .f6 { color: #AA5500; } .f7 { color: #AAAAAA; }
.f8 { color: #555555; } .f9 { color: #5555FF; } .f10 { color: #55FF55; } .f11 { color: #55FFFF; }
.f12 { color: #FF5555; } .f13 { color: #FF55FF; } .f14 { color: #FFFF55; } .f15 { color: #FFFFFF; }
.b0 { background: #000000; } .b1 { background: #0000AA; } .b2 { background: #00AA00; }
.b3 { background: #00AAAA; } .b4 { background: #AA0000; } .b5 { background: #AA00AA; }
.b6 { background: #AA5500; } .b7 { background: #AAAAAA; }
.screen { width: 640px; height: 350px; line-height: 0; }
svg.rip { display: block; background: #000; }
svg.rip text { white-space: pre; font-family: "DejaVu Sans", "Liberation Sans", Arial, sans-serif; }
svg.rip text.rf0 { font-family: "DejaVu Sans Mono", "Liberation Mono", monospace; }
svg.rip text.rf1, svg.rip text.rf7, svg.rip text.rf8 { font-family: "DejaVu Serif", "Liberation Serif", serif; }
svg.rip g.button[data-command] { cursor: pointer; }
svg.rip g.button[data-command]:hover rect.hit { fill: rgba(255, 255, 0, 0.25); }
.sends { font-family: monospace; min-height: 1.2em; }
body.shot { margin: 0; padding: 0; background: #000; }
body.shot > *:not(.shot-target) { display: none !important; }
.shot-target { position: absolute; left: 0; top: 0; margin: 0 !important; padding: 0 !important; }
pre.asc.shot-target { padding: 0 !important; }
)css";
}

std::string_view pageScript() {
  return R"js(// zantor --preview
'use strict';
(function () {
  const errors = [];
  window.addEventListener('error', (event) => { errors.push(String(event.message)); });
  function buttons(root) {
    return Array.from(root.querySelectorAll('svg.rip g.button[data-command]')).map((g) => {
      const svg = g.ownerSVGElement.getBoundingClientRect();
      const face = g.querySelector('rect.face').getBoundingClientRect();
      return { x0: +g.dataset.x0, y0: +g.dataset.y0, x1: +g.dataset.x1, y1: +g.dataset.y1,
        hotkey: g.dataset.hotkey, command: g.dataset.command, sends: g.dataset.sends,
        hover: g.querySelector('title').textContent, clicked: clicked(g),
        box: [face.left - svg.left, face.top - svg.top, face.width, face.height],
        face: getComputedStyle(g.querySelector('rect.face')).fill };
    });
  }
  // What the line under the picture says once the button is clicked.
  function clicked(g) {
    g.dispatchEvent(new MouseEvent('click', { bubbles: true }));
    return g.closest('figure').querySelector('.sends').textContent;
  }
  function texts(root) {
    return Array.from(root.querySelectorAll('svg.rip text')).map((t) => ({
      x: +t.dataset.x, y: +t.dataset.y, end: +t.dataset.end, font: +t.dataset.font,
      size: +t.dataset.size, text: t.textContent, fill: getComputedStyle(t).fill }));
  }
  function screens(root) {
    return Array.from(root.querySelectorAll('pre.asc')).map((pre) => ({
      text: pre.textContent,
      runs: Array.from(pre.querySelectorAll('span')).map((s) => ({ text: s.textContent,
        color: getComputedStyle(s).color, background: getComputedStyle(s).backgroundColor })) }));
  }
  function report() {
    const views = Array.from(document.querySelectorAll('section.view')).map((v) => ({
      condition: v.hasAttribute('data-condition') ? v.dataset.condition : null,
      title: v.querySelector('h2').textContent, picture: !!v.querySelector('svg.rip'),
      screens: screens(v), buttons: buttons(v),
      texts: texts(v) }));
    const out = document.createElement('pre');
    out.id = 'check-results';
    out.textContent = JSON.stringify({ errors: errors, views: views,
      links: Array.from(document.querySelectorAll('a[href]')).map((a) => a.getAttribute('href')) });
    document.body.appendChild(out);
  }
  function shot(which) {
    const asc = which.startsWith('asc-');
    const textsOnly = which.startsWith('texts-');
    const list = document.querySelectorAll(asc ? 'pre.asc' : 'svg.rip');
    const target = list[+which.replace(/^[a-z]+-/, '')];
    if (!target) return;
    if (textsOnly) {
      target.querySelectorAll('rect, line, ellipse, path, polygon, title').forEach((e) => {
        if (!e.closest('defs')) e.style.display = 'none';
      });
    }
    document.body.appendChild(target);
    target.classList.add('shot-target');
    document.body.classList.add('shot');
  }
  document.addEventListener('DOMContentLoaded', () => {
    document.querySelectorAll('svg.rip g.button[data-command]').forEach((g) => {
      g.addEventListener('click', () => {
        const line = g.closest('figure').querySelector('.sends');
        line.textContent = 'Sends: ' + (g.dataset.sends || '(nothing)') +
          (g.dataset.hotkey ? '   hotkey: ' + g.dataset.hotkey : '');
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
