// SPDX-License-Identifier: MIT
// Subscription links, when moonsheet-server serves the page: "구독 링크 만들기"
// saves the page's choices as a calendar on the server and shows its links;
// opening an edit link (/#edit=READ.EDIT) loads that calendar into the page
// to change or delete it. A static host answers /api/info with 404 (or the
// page is a saved copy): then nothing here shows and the page is as before.
// Uses the page's core, readRows, addRow and dayMarkers (page.js).
'use strict';

(() => {
  // The secrets of a link: base64url, as the server makes them.
  const kEditHash = /^#edit=([A-Za-z0-9_-]{16,64})\.([A-Za-z0-9_-]{16,64})$/;

  // What each answer of the server means to the user, by status.
  const kStatusTexts = {
    403: '편집 링크가 맞지 않습니다. 받은 편집 링크 전체를 그대로 여십시오.',
    404: '이 링크의 달력이 없습니다.',
    410: '이 달력은 지워졌습니다.',
    412: '그사이 다른 곳에서 이 달력을 바꾸었습니다. 편집 링크를 다시 열어 바뀐 내용을 불러온 뒤 고치십시오.',
    413: '가족 행사가 너무 많습니다.',
    429: '잠시 뒤에 다시 시도하십시오. 짧은 사이에 달력을 너무 많이 만들었습니다.',
    503: '서버가 지금 달력을 저장할 수 없습니다. 잠시 뒤에 다시 시도하십시오.',
  };
  const kUnreachableText = '서버에 연결할 수 없습니다. 잠시 뒤에 다시 시도하십시오.';

  // How to subscribe, client by client, as far as each allows.
  const kSteps = [
    ['Google 캘린더 (컴퓨터의 웹)',
      '위의 ‘Google 캘린더에 추가’를 누르고 추가를 확인합니다. 또는 calendar.google.com에서 ' +
      '‘다른 캘린더’ 옆의 + → ‘URL로 추가’에 구독 링크를 붙여 넣습니다.'],
    ['Google 캘린더 (휴대전화)',
      '앱에서는 URL로 구독할 수 없습니다. 휴대전화의 브라우저로 ‘Google 캘린더에 추가’를 열거나 ' +
      '컴퓨터에서 한 번 추가하면, 같은 계정의 앱에도 나타납니다. 보이지 않으면 앱의 설정에서 그 캘린더의 ' +
      '동기화를 켭니다.'],
    ['Apple 캘린더 (iPhone, iPad, Mac)',
      '‘webcal 링크’를 누르거나 iPhone의 카메라로 QR 코드를 읽고 구독을 확인합니다. 또는 iPhone의 설정 → ' +
      '캘린더 → 계정 → 계정 추가 → 기타 → ‘구독 캘린더 추가’, Mac의 캘린더 앱에서는 파일 → ‘새로운 캘린더 ' +
      '구독’에 구독 링크를 붙여 넣습니다.'],
    ['Samsung 캘린더',
      '앱이 URL 구독을 받지 않습니다. 위의 방법으로 Google 캘린더에 추가한 뒤, Samsung 캘린더에서 그 Google ' +
      '계정의 캘린더를 보이게 합니다.'],
    ['Outlook',
      'Outlook.com과 웹의 Outlook: 캘린더 추가 → ‘웹에서 구독’에 구독 링크를 붙여 넣습니다. Windows의 ' +
      'Outlook: 캘린더 추가 → ‘인터넷에서’.'],
  ];

  // The calendar being changed: {readId, editSecret, etag}, or null.
  let editing = null;
  let panel;
  let subscribeButton;
  let feedYears = 10;  // the server's window: last year through this many years ahead
  let deleteButton;
  let statusLine;

  function element(tag, properties, ...children) {
    const made = Object.assign(document.createElement(tag), properties);
    made.append(...children);
    return made;
  }

  // A read-only line with a copy button.
  function copyLine(id, label) {
    const input = element('input', { id, type: 'text', readOnly: true });
    const button = element('button', { type: 'button', id: `${id}-copy`, textContent: '복사' });
    button.setAttribute('aria-label', `${label} 복사`);
    button.addEventListener('click', async () => {
      input.select();
      try {
        await navigator.clipboard.writeText(input.value);
      } catch (error) {
        document.execCommand('copy');
      }
      button.textContent = '복사함';
      setTimeout(() => { button.textContent = '복사'; }, 2000);
    });
    return element('div', { className: 'field' },
      element('label', { htmlFor: id, textContent: label }),
      element('div', { className: 'copy-line' }, input, button));
  }

  function buildPanel(info) {
    const years = Number.isInteger(info.windowYears) ? info.windowYears : 10;
    const steps = element('ul', { className: 'subscription-steps' },
      ...kSteps.map(([client, text]) =>
        element('li', {}, element('strong', { textContent: client }), ` ${text}`)));
    panel = element('section', { id: 'subscription', hidden: true },
      element('h2', { id: 'subscription-title', textContent: '구독 링크' }),
      element('p', { className: 'hint', textContent:
        `구독한 달력은 늘 지난해 1월 1일부터 ${years}년 뒤 12월 31일까지를 담고, 여기서 고치면 ` +
        '구독한 모든 곳에서 하루 안에 바뀝니다. 위의 기간과 파일 나누기는 구독에 쓰이지 않습니다.' }),
      copyLine('subscription-read', '구독 링크 (가족과 나누는 링크)'),
      element('img', { id: 'subscription-qr', alt: '구독 링크의 QR 코드', width: 200, height: 200 }),
      element('p', { className: 'buttons' },
        element('a', { id: 'subscription-google', className: 'button', textContent: 'Google 캘린더에 추가',
          target: '_blank', rel: 'noopener noreferrer' }),
        element('a', { id: 'subscription-webcal', className: 'button',
          textContent: 'webcal 링크 (Apple 캘린더와 다른 달력 앱)' })),
      element('details', {}, element('summary', { textContent: '달력 앱에서 구독하는 방법' }), steps),
      copyLine('subscription-edit', '편집 링크 (나누지 마십시오)'),
      element('p', { id: 'subscription-edit-warning', className: 'warning', textContent:
        '편집 링크를 가진 사람은 누구나 이 달력을 고치거나 지울 수 있습니다. 가족에게는 구독 링크만 나누고, ' +
        '편집 링크는 잘 보관하십시오. 잃어버리면 이 달력을 다시 고칠 수 없습니다.' }));
    panel.setAttribute('aria-labelledby', 'subscription-title');
    return panel;
  }

  function showLinks(readId, editSecret) {
    const origin = window.location.origin;
    const feed = `${origin}/c/${readId}.ics`;
    const webcal = `webcal://${window.location.host}/c/${readId}.ics`;
    document.getElementById('subscription-read').value = feed;
    document.getElementById('subscription-edit').value = `${origin}/#edit=${readId}.${editSecret}`;
    document.getElementById('subscription-qr').src = `/c/${readId}.svg`;
    document.getElementById('subscription-google').href =
      `https://calendar.google.com/calendar/r?cid=${encodeURIComponent(webcal)}`;
    document.getElementById('subscription-webcal').href = webcal;
    panel.hidden = false;
  }

  function setEditing(calendar) {
    editing = calendar;
    subscribeButton.textContent = editing ? '구독 달력 저장' : '구독 링크 만들기';
    deleteButton.hidden = !editing;
  }

  // Clears the messages the page's fields show, as page.js does before a run.
  function clearFieldErrors() {
    for (const error of document.querySelectorAll('#form .error')) error.textContent = '';
    for (const input of document.querySelectorAll('#form [aria-invalid]')) {
      input.removeAttribute('aria-invalid');
    }
  }

  // Shows a refusal by its field: a family row (row index, the core's field
  // name), the page's field with that id, or the status line.
  function showRefusal(message, row, field) {
    let input = null;
    let place = null;
    if (row >= 0 && row < rowsList.children.length) {
      const item = rowsList.children[row];
      input = item.querySelector(`[data-field=${field || 'name'}]`) ||
        item.querySelector('[data-field=name]');
      place = item.querySelector('[data-error]');
    } else if (/^[a-z-]+$/.test(field || '') && document.getElementById(`${field}-error`)) {
      input = document.getElementById(field);
      place = document.getElementById(`${field}-error`);
    }
    if (!place) {
      statusLine.textContent = message;
      return;
    }
    statusLine.textContent = '';
    place.textContent = message;
    if (input) {
      input.setAttribute('aria-invalid', 'true');
      input.focus();
    }
  }

  // The server's refusal: {"error", "field"} where field is "rows[N]" or the
  // name of a choice.
  async function showServerRefusal(response) {
    let body = {};
    try {
      body = await response.json();
    } catch (error) {
      body = {};
    }
    const text = kStatusTexts[response.status] || (typeof body.error === 'string' ? body.error : '')
      || `서버가 요청을 거절했습니다 (${response.status}).`;
    const field = typeof body.field === 'string' ? body.field : '';
    const row = /^rows\[(\d+)\]$/.exec(field);
    const fieldIds = { markLeap: 'mark-leap', remind: 'remind', remindAt: 'remind-at', days: 'days' };
    if (response.status === 400 && row) {
      showRefusal(text, Number(row[1]), 'name');
    } else if (response.status === 400 && fieldIds[field]) {
      showRefusal(text, -1, fieldIds[field]);
    } else {
      statusLine.textContent = text;
    }
  }

  // The page's choices as the API's body, or null when a row is not right
  // (shown by its field, as 만들기 shows it).
  async function choices() {
    const written = await core.call({ type: 'writeEvents', rows: readRows() });
    if (!written.ok) {
      showRefusal(written.message, written.row, written.field);
      return null;
    }
    const body = {
      calendar: document.querySelector('input[name=calendar]:checked').value,
      rows: written.text.split('\n').filter((line) => line !== ''),
      holidays: document.getElementById('holidays').checked,
      terms: document.getElementById('terms').checked,
      markLeap: document.getElementById('mark-leap').checked,
    };
    // As typed: the server reads them as the page's own run does, an empty
    // field as not given. The day markers are the free list, else the plain
    // choice.
    body.days = dayMarkers();
    body.remind = document.getElementById('remind').value;
    body.remindAt = document.getElementById('remind-at').value;
    return body;
  }

  // The server's messages in the page's language.
  async function request(method, path, body, headers) {
    const init = { method, headers: { 'Accept-Language': 'ko', ...headers }, cache: 'no-store',
      credentials: 'omit' };
    if (body !== undefined) {
      init.headers['Content-Type'] = 'application/json';
      init.body = JSON.stringify(body);
    }
    return fetch(path, init);
  }

  function authorization(calendar) {
    return { Authorization: `Bearer ${calendar.editSecret}` };
  }

  // The server refuses a calendar whose feed would be larger than it makes;
  // the core applies the same rule here, before anything is sent. Shown as
  // a refusal of the server's field would be.
  async function withinFeedBudget(body) {
    const thisYear = new Date().getFullYear();
    const checked = await core.call({ type: 'checkFeed', options: {
      first: String(thisYear - 1), last: String(thisYear + feedYears), calendar: body.calendar,
      rows: readRows(),
      holidays: body.holidays, terms: body.terms, markLeap: body.markLeap,
      remind: document.getElementById('remind').value,
      remindAt: document.getElementById('remind-at').value, days: dayMarkers() } });
    if (checked.ok) return true;
    showRefusal(checked.message, -1, checked.field === 'rows' ? '' : checked.field);
    return false;
  }

  async function save() {
    clearFieldErrors();
    statusLine.textContent = '';
    const body = await choices();
    if (!body || !(await withinFeedBudget(body))) return;
    subscribeButton.disabled = true;
    statusLine.textContent = '달력을 저장하는 중…';
    try {
      if (editing) {
        const response = await request('PUT', `/api/calendars/${editing.readId}`, body,
          { ...authorization(editing), 'If-Match': editing.etag });
        if (!response.ok) {
          await showServerRefusal(response);
          return;
        }
        const answer = await response.json();
        editing.etag = response.headers.get('ETag') || `"v${answer.version}"`;
        statusLine.textContent = '구독 달력을 고쳤습니다. 구독한 달력 앱은 하루 안에 바뀐 내용을 받습니다.';
      } else {
        const response = await request('POST', '/api/calendars', body, {});
        if (response.status !== 201) {
          await showServerRefusal(response);
          return;
        }
        const answer = await response.json();
        setEditing({ readId: answer.readId, editSecret: answer.editSecret,
          etag: response.headers.get('ETag') || `"v${answer.version}"` });
        showLinks(answer.readId, answer.editSecret);
        statusLine.textContent = '구독 링크를 만들었습니다. 편집 링크는 따로 잘 보관하십시오.';
      }
    } catch (error) {
      statusLine.textContent = kUnreachableText;
    } finally {
      subscribeButton.disabled = false;
    }
  }

  async function remove() {
    if (!editing || !window.confirm('이 구독 달력을 지울까요? 구독한 모든 곳에서 더 이상 바뀌지 않습니다.')) {
      return;
    }
    deleteButton.disabled = true;
    try {
      const response = await request('DELETE', `/api/calendars/${editing.readId}`, undefined,
        authorization(editing));
      if (response.status !== 204) {
        await showServerRefusal(response);
        return;
      }
      setEditing(null);
      panel.hidden = true;
      if (kEditHash.test(window.location.hash)) {
        window.history.replaceState(null, '', window.location.pathname + window.location.search);
      }
      statusLine.textContent = '구독 달력을 지웠습니다.';
    } catch (error) {
      statusLine.textContent = kUnreachableText;
    } finally {
      deleteButton.disabled = false;
    }
  }

  // Loads the calendar of an edit link into the page.
  async function openEditLink() {
    const match = kEditHash.exec(window.location.hash);
    if (!match) return;
    const calendar = { readId: match[1], editSecret: match[2], etag: '' };
    statusLine.textContent = '구독 달력을 불러오는 중…';
    try {
      const response = await request('GET', `/api/calendars/${calendar.readId}`, undefined,
        authorization(calendar));
      if (!response.ok) {
        await showServerRefusal(response);
        return;
      }
      const stored = await response.json();
      // The rows go through the core's reader of events files, as an import does.
      const bytes = new TextEncoder().encode(
        (Array.isArray(stored.rows) ? stored.rows : []).join('\n'));
      const read = await core.call({ type: 'readEvents', name: 'rows', bytes, size: bytes.length });
      if (!read.ok) {
        statusLine.textContent = read.message;
        return;
      }
      rowsList.replaceChildren();
      for (const row of read.rows) addRow(row);
      const radio = document.getElementById(`calendar-${stored.calendar}`);
      if (radio) radio.checked = true;
      document.getElementById('holidays').checked = stored.holidays === true;
      document.getElementById('terms').checked = stored.terms === true;
      document.getElementById('mark-leap').checked = stored.markLeap === true;
      // A plain choice when the markers are one, else the free list.
      const days = typeof stored.days === 'string' ? stored.days : '';
      const plain = Array.from(document.querySelectorAll('input[name=marks]'))
        .find((radio) => radio.value === days);
      if (plain) plain.checked = true;
      document.getElementById('days').value = plain ? '' : days;
      document.getElementById('remind').value = typeof stored.remind === 'string' ? stored.remind : '';
      document.getElementById('remind-at').value =
        typeof stored.remindAt === 'string' ? stored.remindAt : '';
      calendar.etag = response.headers.get('ETag') || `"v${stored.version}"`;
      setEditing(calendar);
      showLinks(calendar.readId, calendar.editSecret);
      // The days to come at the top follow the loaded list.
      if (typeof showTodaySoon === 'function') showTodaySoon();
      statusLine.textContent =
        '구독 달력을 불러왔습니다. 고친 뒤 ‘구독 달력 저장’을 누르면 구독한 모든 곳에 반영됩니다.';
    } catch (error) {
      statusLine.textContent = kUnreachableText;
    }
  }

  function start(info) {
    feedYears = Number.isInteger(info.windowYears) ? info.windowYears : 10;
    const generate = document.getElementById('generate');
    subscribeButton = element('button', { type: 'button', id: 'subscribe' });
    deleteButton = element('button', { type: 'button', id: 'subscription-delete',
      textContent: '구독 달력 지우기', hidden: true });
    statusLine = element('p', { id: 'subscription-status', role: 'status' });
    statusLine.setAttribute('aria-live', 'polite');
    // The two ways to make a calendar side by side.
    const buttons = element('div', { className: 'buttons subscribe-buttons' });
    generate.replaceWith(buttons);
    buttons.append(generate, subscribeButton, deleteButton);
    buttons.after(statusLine);
    // Outside the form: Enter in a link's field submits nothing.
    document.getElementById('form').after(buildPanel(info));
    setEditing(null);
    subscribeButton.addEventListener('click', save);
    deleteButton.addEventListener('click', remove);
    window.addEventListener('hashchange', openEditLink);
    openEditLink();
  }

  // Served by moonsheet-server? Only a page from http(s) can ask.
  async function askServer() {
    if (!/^https?:$/.test(window.location.protocol)) return;
    try {
      const response = await fetch('/api/info', { cache: 'no-store', credentials: 'omit' });
      if (!response.ok) return;
      const info = await response.json();
      if (info && info.server === true) start(info);
    } catch (error) {
      // No server behind the page: it stays the static page.
    }
  }

  askServer();
})();
