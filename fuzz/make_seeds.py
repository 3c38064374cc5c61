#!/usr/bin/env python3
# Writes the small hand-made seeds of fuzz/corpus/*/ (the broken files and a
# few tiny good ones); the shipped files are added by scripts/fuzz.sh at run time.
# Run from fuzz/: python3 make_seeds.py
import struct
def lev(tw,th,per,cols,rows,count,tiles=b'',recs=b''):
    h=bytearray(296)
    struct.pack_into('<6i',h,12,tw,th,per,cols,rows,count)
    return bytes(h)+tiles+recs
room=bytearray(20*15)
for c in range(20): room[c]=1; room[14*20+c]=1
for r in range(15): room[r*20]=1; room[r*20+19]=1
recs=struct.pack('<4i',1,0,20,209)+struct.pack('<4i',66,0,100,200)+struct.pack('<4i',2,0,200,210)+struct.pack('<4i',10,0,150,16)+struct.pack('<4i',12,1,60,150)+struct.pack('<4i',13,1,60,50)
w=lambda n,b: open('corpus/'+n,'wb').write(b)
w('fuzz_level/room.lev',lev(16,16,16,20,15,6,bytes(room),recs))
w('fuzz_level/short-header.lev',lev(16,16,16,20,15,6)[:100])
big=bytearray(lev(65536,65536,16,2,2,4,bytes(4),recs[:64])); big+=bytes(max(0,361-len(big)))
w('fuzz_level/huge-tiles.lev',bytes(big[:361]))
w('fuzz_level/negative-count.lev',lev(16,16,16,1,1,-1,b'\x01'))
w('fuzz_level/far-object.lev',lev(16,16,16,20,15,2,bytes(room),struct.pack('<4i',1,0,2147483600,209)+struct.pack('<4i',66,0,100,200)))
w('fuzz_level_source/room.txt',b"title Room\ntiles 16 16 16\nlegend Q=42\nmap\n#####\n#.HQ#\n#####\nend\nplayer x=16 y=1\nkey x=40 y=10\nlift 1 x=20 y=20\ntarget 1 x=20 y=5\nobject type=99 link=5 x=1 y=2\nheader-hex 0 ff01\ntrailing-hex 0a0b\n")
w('fuzz_level_source/vertical-tab.txt',b"title A\n\x0b\nmap\n#.#\nend\n\x0c\nkey x=1 y=2\n")
w('fuzz_level_source/map-hex.txt',b"map-hex\n0102ff\n807f00\nend\nplayer x=0 y=0\n")
w('fuzz_level_source/map-empty.txt',b"tiles 2147483647 2147483647 1\nmap-empty 2147483647 0\nkey x=-2147483648 y=2147483647\n")
def bmp(wd,ht,bits,pix,off=54):
    h=bytearray(54); h[0:2]=b'BM'
    struct.pack_into('<IHHI',h,2,54+len(pix),0,0,off)
    struct.pack_into('<IiiHHIIiiII',h,14,40,wd,ht,1,bits,0,len(pix),0,0,0,0)
    return bytes(h)+pix
w('fuzz_picture/tiny.bmp',bmp(4,2,24,bytes(range(24))))
w('fuzz_picture/top-down.bmp',bmp(2,-2,24,bytes(16)))
w('fuzz_picture/lying-size.bmp',bmp(100000,100000,24,bytes(32)))
pal=bytes([0,0,0,0,255,255,255,0])+bytes(1016)
w('fuzz_picture/paletted.bmp',bmp(2,2,8,pal+bytes([0,1,0,0,1,0,0,0]),54+1024))
def wav(tag,ch,rate,bits,data,claim=None):
    claim=len(data) if claim is None else claim
    fmt=struct.pack('<HHIIHH',tag,ch,rate,rate*ch*bits//8,ch*bits//8,bits)
    return b'RIFF'+struct.pack('<I',36+len(data))+b'WAVEfmt '+struct.pack('<I',16)+fmt+b'data'+struct.pack('<I',claim)+data
w('fuzz_wav/tiny.wav',wav(1,1,22050,16,bytes(200)))
w('fuzz_wav/stereo-float.wav',wav(3,2,44100,32,bytes(64)))
w('fuzz_wav/lying-52.wav',wav(1,2,44100,16,bytes(8),0xFFFFFFFE))
w('fuzz_wav/adpcm.wav',wav(2,1,22050,4,bytes(64)))
w('fuzz_wav/ogg-magic-only.ogg',b'OggS')
w('fuzz_sim_script/walk.txt',b"# walk right, then climb\n30 right\n10 right+up dt=0.02\n5 - mouse=10,20 button\n1 escape\n")
w('fuzz_sim_script/broken.txt',b"0 -\n1000000001 left\n3 left+left\n2 - dt=nan mouse=400,1\n")
w('fuzz_sim_script/blanks.txt',b"\x0b\n\x0c\r\n  # only a comment\n7\t-\tdt=1e-3\n")
# Replays: the start of a good one cut short, a wrong version, a run count
# that lies about the bytes left (the good ones are the checked-in fixtures).
import os
os.makedirs('corpus/fuzz_replay',exist_ok=True)
w('fuzz_replay/magic-only.mvr',b'MVRP')
w('fuzz_replay/version-9.mvr',b'MVRP\x09')
hdr=b'MVRP\x01\x00\x00\x0alevel1.lev'+bytes(8)+b'\x01\x06\x00\x01'+bytes(8)+b'\x01\x00\x01'+bytes(8)
w('fuzz_replay/lying-runs.mvr',hdr+b'\x80\x80\x80\x40\x80\x80\x80\x40\x01\x03')
w('fuzz_replay/one-frame.mvr',hdr+b'\x01\x01\x01\x80\x06'+bytes.fromhex('7b14ae47e17a843f')+b'\x00\x00')
# Format 2: each frame time code (the grid's steps, eight bytes, the same,
# back to the one before), a pointer moved, the presses; and its own lies.
hdr2=b'MVRP\x02'+hdr[5:]
w('fuzz_replay/v2-codes.mvr',hdr2+bytes([7,5])+b'\x03\x41\x88\x11'+b'\x01\x60'+bytes.fromhex('7b14ae47e17a843f')+b'\x01\x21'+b'\x01\xa2\x0f\x0a\x14'+b'\x01\x80\x03')
w('fuzz_replay/v2-no-dt-yet.mvr',hdr2+bytes([1,1])+b'\x01\x00')
w('fuzz_replay/v2-off-grid.mvr',hdr2+bytes([1,1])+b'\x01\x40\x80\x80\x80\x80\x80\x80\x01')
w('fuzz_replay/v2-pointer-off.mvr',hdr2+bytes([1,1])+b'\x01\xc0\x08\x02\x01\x00')
