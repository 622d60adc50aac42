// The web remote: the venue's rooms as cards, and per room the controls staff use. Everything
// comes from the service's API; the events socket keeps every open page in step.
'use strict';

const TEXTS = {
  en: {
    sign_in: 'Sign in', sign_out: 'Sign out', token: 'Access token',
    token_help: 'Paste the token your administrator made with “quelvoxd token add”.',
    bad_token: 'This token is not accepted.', no_service: 'The service does not answer.',
    no_rooms: 'No rooms are configured.', back: '‹ Rooms', music: 'Music', mic: 'Microphone',
    effect: 'Effect', master: 'Master', sing: 'Sing', disco: 'Disco', mute_music: 'Mute music',
    muted: 'Music muted', presets: 'Presets', preset: 'Preset', scene: 'Scene',
    online: 'Online', offline: 'Off-line', connecting: 'Connecting…', busy: 'Busy…',
    live: '● Live', offline_socket: '○ Not live', recalling: 'Recalling preset',
    failed: 'Not done', firmware: 'Firmware', device: 'Device', group: 'Group',
    manual: 'Manual', auto: 'Auto', room_offline: 'The room is off-line.', retrying: 'Trying again…',
  },
  zh: {
    sign_in: '登录', sign_out: '退出', token: '访问令牌',
    token_help: '请粘贴管理员用 “quelvoxd token add” 生成的令牌。',
    bad_token: '令牌无效。', no_service: '服务无响应。',
    no_rooms: '没有配置房间。', back: '‹ 房间', music: '音乐', mic: '话筒',
    effect: '效果', master: '总音量', sing: '唱歌', disco: '迪斯科', mute_music: '音乐静音',
    muted: '音乐已静音', presets: '模式', preset: '模式', scene: '场景',
    online: '在线', offline: '离线', connecting: '连接中…', busy: '忙…',
    live: '● 实时', offline_socket: '○ 未连接', recalling: '正在调用模式',
    failed: '未完成', firmware: '固件', device: '设备', group: '分组',
    manual: '手动', auto: '自动', room_offline: '房间离线。', retrying: '正在重试…',
  },
};
const VOLUMES = ['music', 'mic', 'effect', 'master'];

const app = {
  token: sessionStorage.getItem('qv-token') || '',
  lang: localStorage.getItem('qv-lang') === 'zh' ? 'zh' : 'en',
  venue: '',
  rooms: new Map(),
  order: [],
  current: null,
  socket: null,
  retry: null,
  dragging: new Set(),
};

const $ = (sel, root = document) => root.querySelector(sel);
const t = (key) => TEXTS[app.lang][key] || key;

function applyTexts() {
  document.documentElement.lang = app.lang === 'zh' ? 'zh-CN' : 'en';
  for (const el of document.querySelectorAll('[data-i18n]')) el.textContent = t(el.dataset.i18n);
  $('#lang').textContent = app.lang === 'zh' ? 'English' : '中文';
  setLive(app.socket && app.socket.readyState === WebSocket.OPEN && app.signedIn);
}

function toast(text) {
  const el = $('#toast');
  el.textContent = text;
  el.hidden = false;
  clearTimeout(toast.timer);
  toast.timer = setTimeout(() => { el.hidden = true; }, 3500);
}

async function api(method, path, body) {
  const sep = path.includes('?') ? '&' : '?';
  const response = await fetch(path + sep + 'lang=' + app.lang, {
    method,
    headers: { 'Authorization': 'Bearer ' + app.token, 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  let data = {};
  try { data = await response.json(); } catch (e) { data = {}; }
  if (response.status === 401) { signOut(t('bad_token')); throw new Error('unauthorized'); }
  if (!response.ok) throw new Error(data.message || String(response.status));
  return data;
}

function show(view) {
  $('#login').hidden = view !== 'login';
  $('#rooms').hidden = view !== 'rooms';
  $('#room').hidden = view !== 'room';
  $('#logout').hidden = view === 'login';
}

function signOut(message) {
  app.token = '';
  sessionStorage.removeItem('qv-token');
  if (app.socket) { app.socket.onclose = null; app.socket.close(); app.socket = null; }
  clearTimeout(app.retry);
  app.signedIn = false;
  setLive(false);
  show('login');
  $('#login-error').textContent = message || '';
}

async function signIn(token) {
  app.token = token;
  try {
    const data = await api('GET', '/api/v1/rooms');
    sessionStorage.setItem('qv-token', token);
    $('#login-error').textContent = '';
    setRooms(data.venue, data.rooms);
    connectEvents();
    route();
  } catch (e) {
    if (e.message !== 'unauthorized') { show('login'); $('#login-error').textContent = t('no_service'); }
  }
}

function setLive(on) {
  const el = $('#live');
  el.className = 'live ' + (on ? 'on' : 'off');
  el.textContent = on ? t('live') : t('offline_socket');
  el.dataset.live = on ? '1' : '0';
}

function connectEvents() {
  if (app.socket) { app.socket.onclose = null; app.socket.close(); }
  const scheme = location.protocol === 'https:' ? 'wss://' : 'ws://';
  const socket = new WebSocket(scheme + location.host + '/api/v1/events');
  app.socket = socket;
  app.signedIn = false;
  socket.onopen = () => socket.send(JSON.stringify({ token: app.token, lang: app.lang }));
  socket.onmessage = (m) => {
    const e = JSON.parse(m.data);
    if (e.type === 'hello') { app.signedIn = true; setLive(true); setRooms(e.venue, e.rooms); }
    else if (e.type === 'rooms') setRooms(app.venue, e.rooms);
    else if (e.type === 'room') updateRoom(e.room);
    else if (e.type === 'value' && e.summary) updateRoom(e.summary);
  };
  socket.onclose = (c) => {
    setLive(false);
    app.signedIn = false;
    if (c.code === 4401) { signOut(t('bad_token')); return; }
    app.retry = setTimeout(connectEvents, 2000);
  };
}

function setRooms(venue, rooms) {
  app.venue = venue || '';
  $('#venue').textContent = app.venue;
  app.rooms = new Map(rooms.map((r) => [r.name, r]));
  app.order = rooms.map((r) => r.name);
  renderCards();
  if (app.current) renderRoom();
}

function updateRoom(room) {
  if (!app.rooms.has(room.name)) app.order.push(room.name);
  app.rooms.set(room.name, room);
  renderCard(room);
  if (app.current === room.name) renderRoom();
}

// A room being tried again after a drop is off-line to staff.
function shownState(r) {
  return r.state === 'connecting' && r.reconnecting ? 'offline' : r.state;
}

function presetText(r) {
  if (!r.slot) return '–';
  return r.slot + (r.slotName ? ' · ' + r.slotName : '');
}

function cardBody(r) {
  const lines = [];
  if (shownState(r) === 'offline') lines.push(t('room_offline') + (r.reconnecting ? ' ' + t('retrying') : ''));
  else {
    lines.push(t('scene') + ': ' + t(r.scene) + (r.muted ? ' · ' + t('muted') : ''));
    lines.push(t('preset') + ': ' + presetText(r));
  }
  if (r.group) lines.push(t('group') + ': ' + r.groups.join(', '));
  return lines;
}

function renderCard(r) {
  const cards = $('#cards');
  let card = cards.querySelector(`[data-room="${CSS.escape(r.name)}"]`);
  if (!card) {
    card = document.createElement('button');
    card.type = 'button';
    card.className = 'card';
    card.dataset.room = r.name;
    card.addEventListener('click', () => { location.hash = '#room=' + encodeURIComponent(r.name); });
    cards.appendChild(card);
  }
  const shown = shownState(r);
  card.classList.toggle('offline', shown === 'offline');
  card.replaceChildren();
  const head = document.createElement('div');
  head.className = 'card-head';
  const name = document.createElement('h2');
  name.textContent = r.name;
  const state = document.createElement('span');
  state.className = 'state ' + shown;
  state.dataset.state = shown;
  state.textContent = t(shown) + (shown === 'connecting' && r.progress ? ' ' + r.progress + '%' : '');
  head.append(name, state);
  card.append(head);
  for (const line of cardBody(r)) {
    const p = document.createElement('div');
    p.className = 'meta';
    p.textContent = line;
    card.append(p);
  }
}

function renderCards() {
  $('#cards').replaceChildren();
  for (const name of app.order) renderCard(app.rooms.get(name));
  $('#no-rooms').hidden = app.order.length > 0;
}

function renderRoom() {
  const r = app.rooms.get(app.current);
  if (!r) { location.hash = ''; return; }
  $('#room-name').textContent = r.name;
  const state = $('#room-state');
  const shown = shownState(r);
  state.className = 'state ' + shown;
  state.dataset.state = shown;
  state.textContent = t(shown);
  const facts = [];
  if (r.deviceId) facts.push(t('device') + ' ' + r.deviceId);
  if (r.firmware) facts.push(t('firmware') + ' ' + r.firmware);
  facts.push(t(r.mode));
  $('#room-facts').textContent = facts.join(' · ');
  $('#room').classList.toggle('disabled', r.state !== 'online');
  for (const which of VOLUMES) {
    const box = $(`.volume[data-which="${which}"]`);
    const v = r.volumes[which];
    if (!app.dragging.has(which)) $('input', box).value = v.position;
    $('output', box).textContent = app.dragging.has(which) ? $('input', box).value : v.text;
  }
  for (const b of document.querySelectorAll('[data-scene]'))
    b.classList.toggle('on', b.dataset.scene === r.scene);
  $('#mute').classList.toggle('on', r.muted);
  $('#mute').setAttribute('aria-pressed', r.muted ? 'true' : 'false');
  const presets = $('#presets');
  presets.replaceChildren();
  for (let slot = 1; slot <= 10; ++slot) {
    const b = document.createElement('button');
    b.type = 'button';
    b.dataset.slot = String(slot);
    b.classList.toggle('on', r.slot === slot);
    const n = document.createElement('span');
    n.textContent = String(slot);
    const s = document.createElement('small');
    s.textContent = (r.slots && r.slots[slot - 1]) || '';
    b.append(n, s);
    b.addEventListener('click', () => recall(slot));
    presets.append(b);
  }
}

async function change(method, path, body) {
  const name = app.current;
  try {
    await api(method, '/api/v1/rooms/' + encodeURIComponent(name) + path, body);
  } catch (e) {
    if (e.message !== 'unauthorized') toast(t('failed') + ': ' + e.message);
  }
}

function recall(slot) {
  toast(t('recalling') + ' ' + slot);
  change('POST', '/recall', { slot });
}

function route() {
  const m = /^#room=(.+)$/.exec(location.hash);
  if (!app.token) { show('login'); return; }
  if (m && app.rooms.has(decodeURIComponent(m[1]))) {
    app.current = decodeURIComponent(m[1]);
    show('room');
    renderRoom();
  } else {
    app.current = null;
    show('rooms');
  }
}

function setup() {
  applyTexts();
  $('#lang').addEventListener('click', () => {
    app.lang = app.lang === 'zh' ? 'en' : 'zh';
    localStorage.setItem('qv-lang', app.lang);
    applyTexts();
    if (app.token) signIn(app.token);
  });
  $('#logout').addEventListener('click', () => signOut(''));
  $('#login-form').addEventListener('submit', (e) => {
    e.preventDefault();
    signIn($('#token').value.trim());
  });
  $('#back').addEventListener('click', () => { location.hash = ''; });
  window.addEventListener('hashchange', route);
  for (const which of VOLUMES) {
    const input = $(`.volume[data-which="${which}"] input`);
    input.addEventListener('input', () => {
      app.dragging.add(which);
      $(`.volume[data-which="${which}"] output`).textContent = input.value;
    });
    input.addEventListener('change', async () => {
      await change('PUT', '/volume/' + which, { position: Number(input.value) });
      app.dragging.delete(which);
      if (app.current) renderRoom();
    });
  }
  for (const b of document.querySelectorAll('[data-scene]'))
    b.addEventListener('click', () => change('PUT', '/scene', { scene: b.dataset.scene }));
  $('#mute').addEventListener('click', () => {
    const r = app.rooms.get(app.current);
    change('PUT', '/mute', { muted: !(r && r.muted) });
  });
  if (app.token) signIn(app.token); else show('login');
}

setup();
